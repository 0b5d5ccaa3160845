#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's pictures (icon, banner, logo, antenna scenes, portrait) as SVG.

The scenes share one drawing of the antenna: two metal cylinders on one axis with the
tuning coil between them. Run from the source folder to rewrite the files in assets/:
    python3 tools/make_pictures.py
"""

import math
import os
import random
import sys

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

DEFS = """<defs>
  <linearGradient id="metal" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#6d7680"/><stop offset="0.28" stop-color="#e9eef2"/>
    <stop offset="0.5" stop-color="#c3cbd2"/><stop offset="1" stop-color="#5a626b"/>
  </linearGradient>
  <linearGradient id="copper" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#7a3f12"/><stop offset="0.4" stop-color="#e39a55"/>
    <stop offset="1" stop-color="#8a4a1a"/>
  </linearGradient>
  <linearGradient id="mastGrey" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#55595e"/><stop offset="0.45" stop-color="#b4b9be"/>
    <stop offset="1" stop-color="#4a4e53"/>
  </linearGradient>
  <linearGradient id="skyDay" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#3f86c9"/><stop offset="1" stop-color="#bfe0f5"/>
  </linearGradient>
  <linearGradient id="skyDusk" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#2c3e78"/><stop offset="0.55" stop-color="#d9746a"/>
    <stop offset="1" stop-color="#f6c27a"/>
  </linearGradient>
  <linearGradient id="skyNight" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#0b1430"/><stop offset="1" stop-color="#2b3f72"/>
  </linearGradient>
  <linearGradient id="skyGrey" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#8f9aa6"/><stop offset="1" stop-color="#dfe4e8"/>
  </linearGradient>
  <linearGradient id="grass" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#6fae4a"/><stop offset="1" stop-color="#3f7a2c"/>
  </linearGradient>
  <linearGradient id="snow" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#d5dfe8"/>
  </linearGradient>
  <linearGradient id="sea" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#2f7fa8"/><stop offset="1" stop-color="#1b4f72"/>
  </linearGradient>
  <linearGradient id="sand" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ead7a4"/><stop offset="1" stop-color="#cdb57b"/>
  </linearGradient>
</defs>"""


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.parts = []

    def add(self, s):
        self.parts.append(s)

    def rect(self, x, y, w, h, fill, extra=""):
        self.add('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"%s/>'
                 % (fmt(x), fmt(y), fmt(w), fmt(h), fill, extra))

    def poly(self, pts, fill, extra=""):
        d = " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in pts)
        self.add('<polygon points="%s" fill="%s"%s/>' % (d, fill, extra))

    def line(self, x1, y1, x2, y2, stroke, width, extra=""):
        self.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"%s/>'
                 % (fmt(x1), fmt(y1), fmt(x2), fmt(y2), stroke, fmt(width), extra))

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="%d" height="%d" '
                'viewBox="0 0 %d %d">\n%s\n%s\n</svg>\n'
                % (self.w, self.h, self.w, self.h, DEFS, "\n".join(self.parts)))


def antenna(svg, cx, base, d, mast=0.0, guy=False, rings=0, ring_colour="#ffffff", ring_opacity=0.55,
            ld=6):
    """A VX antenna standing on `base` (its feed point), cylinder diameter d.

    Bottom cylinder, tuning coil, top cylinder, each cylinder six diameters long; an
    optional mast of `mast` units below the feed point, and `rings` radiation marks around
    the coil. Each cylinder is `ld` diameters long; with ld 6 the antenna is 13.8 diameters tall.
    """
    L = ld * d
    coil = 1.3 * d
    if mast > 0:
        mw = max(d * 0.32, 1.2)
        svg.rect(cx - mw / 2, base, mw, mast, "url(#mastGrey)")
        if guy:
            for side in (-1, 1):
                svg.line(cx, base + mast * 0.35, cx + side * mast * 0.55, base + mast, "#40444a", 0.5,
                         ' stroke-opacity="0.6"')
    # Feed box and the coax leaving it.
    svg.rect(cx - d * 0.45, base - d * 0.5, d * 0.9, d * 0.6, "#2f3438", ' rx="%s"' % fmt(d * 0.1))
    y = base - d * 0.5
    # Bottom cylinder with its end caps drawn as flat ellipses.
    cyl(svg, cx, y - L, d, L)
    y -= L
    # Insulating former and copper turns.
    fw = d * 0.42
    svg.rect(cx - fw / 2, y - coil, fw, coil, "#efe6cf")
    turns = 7
    for i in range(turns):
        ty = y - coil * (i + 0.5) / turns
        svg.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="url(#copper)" stroke-width="%s" '
                'stroke-linecap="round"/>'
                % (fmt(cx - fw * 0.62), fmt(ty + coil / turns * 0.3), fmt(cx + fw * 0.62),
                   fmt(ty - coil / turns * 0.3), fmt(max(coil / turns * 0.55, 0.4))))
    if rings:
        waves(svg, cx, y - coil / 2, d * 1.5, rings, colour=ring_colour, opacity=ring_opacity,
              width=max(d * 0.16, 0.8))
    y -= coil
    cyl(svg, cx, y - L, d, L)
    return y - L  # top of the antenna


def cyl(svg, cx, top, d, L):
    e = d * 0.16
    svg.rect(cx - d / 2, top, d, L, "url(#metal)")
    svg.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#dfe5ea" stroke="#7d868f" stroke-width="%s"/>'
            % (fmt(cx), fmt(top), fmt(d / 2), fmt(e), fmt(max(d * 0.03, 0.2))))
    svg.add('<path d="M %s %s A %s %s 0 0 0 %s %s" fill="none" stroke="#5a626b" stroke-width="%s"/>'
            % (fmt(cx - d / 2), fmt(top + L), fmt(d / 2), fmt(e), fmt(cx + d / 2), fmt(top + L),
               fmt(max(d * 0.03, 0.2))))


def sky(svg, kind):
    svg.rect(0, 0, svg.w, svg.h, "url(#%s)" % kind)


def cloud(svg, x, y, s, colour="#ffffff", opacity=0.9):
    svg.add('<g fill="%s" fill-opacity="%s">' % (colour, opacity))
    for dx, dy, r in ((0, 0, 1.0), (1.1, -0.45, 1.25), (2.3, 0, 0.95), (1.2, 0.3, 1.0)):
        svg.add('<circle cx="%s" cy="%s" r="%s"/>' % (fmt(x + dx * s), fmt(y + dy * s), fmt(r * s)))
    svg.add("</g>")


def hills(svg, y, colour, amp, seed):
    rnd = random.Random(seed)
    pts = [(0, svg.h), (0, y)]
    n = 6
    for i in range(1, n + 1):
        pts.append((svg.w * i / n, y + rnd.uniform(-amp, amp)))
    pts.append((svg.w, svg.h))
    d = "M %s %s " % (fmt(pts[0][0]), fmt(pts[0][1]))
    d += "L %s %s " % (fmt(pts[1][0]), fmt(pts[1][1]))
    for i in range(2, len(pts) - 1):
        (x0, y0), (x1, y1) = pts[i - 1], pts[i]
        d += "Q %s %s %s %s " % (fmt((x0 + x1) / 2), fmt(min(y0, y1) - amp * 0.6), fmt(x1), fmt(y1))
    d += "L %s %s Z" % (fmt(svg.w), fmt(svg.h))
    svg.add('<path d="%s" fill="%s"/>' % (d, colour))


def tree(svg, x, ground, s, colour="#2f6b2f"):
    svg.rect(x - s * 0.12, ground - s * 1.1, s * 0.24, s * 1.1, "#6b4a2b")
    svg.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(x), fmt(ground - s * 1.45), fmt(s * 0.7), colour))
    svg.add('<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.85"/>'
            % (fmt(x - s * 0.35), fmt(ground - s * 1.15), fmt(s * 0.5), colour))
    svg.add('<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.85"/>'
            % (fmt(x + s * 0.38), fmt(ground - s * 1.2), fmt(s * 0.5), colour))


def pine(svg, x, ground, s, colour="#25552f", snow=False):
    svg.rect(x - s * 0.08, ground - s * 0.4, s * 0.16, s * 0.4, "#5b3d22")
    for i in range(3):
        w = s * (0.75 - i * 0.18)
        yb = ground - s * 0.3 - i * s * 0.45
        svg.poly([(x - w, yb), (x + w, yb), (x, yb - s * 0.8)], colour)
        if snow:
            svg.poly([(x - w * 0.35, yb - s * 0.52), (x + w * 0.35, yb - s * 0.52), (x, yb - s * 0.8)], "#ffffff")


def house(svg, x, ground, w, h, wall="#e8dcc3", roof="#9c3b2e", chimney=True):
    """A house; returns (ridge x, ridge y) for an antenna on the roof."""
    svg.rect(x, ground - h, w, h, wall)
    rh = h * 0.7
    if chimney:
        svg.rect(x + w * 0.72, ground - h - rh * 0.75, w * 0.09, rh * 0.6, "#7b4b3a")
    svg.poly([(x - w * 0.06, ground - h), (x + w * 1.06, ground - h), (x + w / 2, ground - h - rh)], roof)
    ww = w * 0.16
    for fx in (0.16, 0.68):
        svg.rect(x + w * fx, ground - h * 0.72, ww, h * 0.26, "#5d86a8", ' stroke="#ffffff" stroke-width="%s"'
                 % fmt(w * 0.015))
    svg.rect(x + w * 0.43, ground - h * 0.5, w * 0.15, h * 0.5, "#6a4026")
    return x + w / 2, ground - h - rh


def flats(svg, x, ground, w, floors, fh, wall="#d8d2c8", balcony_floor=None):
    """A block of flats; returns the rail of the balcony on `balcony_floor` (x, y, width)."""
    h = floors * fh
    svg.rect(x, ground - h, w, h, wall)
    svg.rect(x - w * 0.03, ground - h - fh * 0.15, w * 1.06, fh * 0.15, "#8f877c")
    rail = None
    for f in range(floors):
        fy = ground - (f + 1) * fh
        for i in range(3):
            wx = x + w * (0.1 + i * 0.3)
            svg.rect(wx, fy + fh * 0.22, w * 0.2, fh * 0.5, "#6c8fb0" if (f + i) % 3 else "#f2d78a")
        if f == balcony_floor:
            bx, by, bw = x + w * 0.6, fy + fh * 0.72, w * 0.5
            svg.rect(bx, by, bw, fh * 0.05, "#9a9288")
            svg.rect(bx, by - fh * 0.3, bw, fh * 0.3, "none", ' stroke="#505050" stroke-width="%s"' % fmt(fh * 0.03))
            for k in range(1, 8):
                svg.line(bx + bw * k / 8, by - fh * 0.3, bx + bw * k / 8, by, "#505050", fh * 0.02)
            rail = (bx, by - fh * 0.3, bw)
    return rail


def stars(svg, n, seed, ymax):
    rnd = random.Random(seed)
    for _ in range(n):
        svg.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="%s"/>'
                % (fmt(rnd.uniform(0, svg.w)), fmt(rnd.uniform(0, ymax)), fmt(rnd.uniform(0.3, 0.9)),
                   fmt(rnd.uniform(0.5, 1))))


def waves(svg, cx, cy, r0, n, colour="#ffffff", opacity=0.55, width=1.2):
    for i in range(n):
        r = r0 * (1 + i * 0.55)
        for side in (-1, 1):
            a0, a1 = math.radians(-35), math.radians(35)
            x0, y0 = cx + side * r * math.cos(a0), cy + r * math.sin(a0)
            x1, y1 = cx + side * r * math.cos(a1), cy + r * math.sin(a1)
            svg.add('<path d="M %s %s A %s %s 0 0 %d %s %s" fill="none" stroke="%s" stroke-opacity="%s" '
                    'stroke-width="%s" stroke-linecap="round"/>'
                    % (fmt(x0), fmt(y0), fmt(r), fmt(r), 1 if side > 0 else 0, fmt(x1), fmt(y1), colour,
                       fmt(opacity * (1 - i * 0.25)), fmt(width)))


# ---- the pictures ---------------------------------------------------------------------


def menu_garden():
    s = Svg(122, 200)
    sky(s, "skyDay")
    cloud(s, 14, 30, 7)
    cloud(s, 80, 52, 5, opacity=0.75)
    hills(s, 150, "#8cbf6a", 6, 3)
    s.rect(0, 168, s.w, 32, "url(#grass)")
    tree(s, 18, 172, 16)
    tree(s, 104, 170, 12, "#3c7d37")
    antenna(s, 66, 120, 7, mast=50, guy=True, rings=3)
    return s


def menu_rooftop():
    s = Svg(234, 200)
    sky(s, "skyDay")
    cloud(s, 30, 40, 9)
    cloud(s, 170, 26, 7, opacity=0.8)
    hills(s, 150, "#93c47a", 8, 7)
    s.rect(0, 172, s.w, 28, "url(#grass)")
    tree(s, 30, 176, 20)
    tree(s, 214, 176, 16, "#3c7d37")
    rx, ry = house(s, 70, 180, 100, 56)
    house(s, 182, 180, 34, 26, wall="#d9cdb4", roof="#6d4b3b", chimney=False)
    antenna(s, rx, ry - 10, 4.5, mast=10, rings=3)
    return s


def portrait():
    s = Svg(147, 200)
    s.add('<defs><linearGradient id="bgP" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#dbe7f1"/><stop offset="1" stop-color="#9fb6cb"/></linearGradient></defs>')
    s.rect(0, 0, s.w, s.h, "url(#bgP)")
    # A small antenna in the background marks him out.
    antenna(s, 122, 110, 4.5, mast=90)
    # Shoulders and jacket.
    s.add('<path d="M 8 200 C 10 158 36 142 73 140 C 110 142 136 158 139 200 Z" fill="#34506e"/>')
    s.add('<path d="M 58 142 L 73 170 L 88 142 Z" fill="#f4f4f0"/>')
    s.add('<path d="M 69 150 L 77 150 L 79 176 L 73 184 L 67 176 Z" fill="#a8322b"/>')
    s.rect(64, 118, 18, 26, "#e6b897")
    # Head, ears, hair, beard-free face with glasses.
    s.add('<ellipse cx="73" cy="88" rx="30" ry="36" fill="#efc6a4"/>')
    s.add('<ellipse cx="43" cy="92" rx="5" ry="9" fill="#e4b592"/>')
    s.add('<ellipse cx="103" cy="92" rx="5" ry="9" fill="#e4b592"/>')
    s.add('<path d="M 42 86 C 38 52 58 44 75 46 C 96 46 110 58 104 86 C 100 70 90 62 74 62 '
          'C 58 62 48 70 42 86 Z" fill="#8a8f96"/>')
    for ex in (60, 86):
        s.add('<circle cx="%d" cy="90" r="8.5" fill="#ffffff" fill-opacity="0.35" stroke="#2a2a2a" '
              'stroke-width="1.8"/>' % ex)
        s.add('<circle cx="%d" cy="90" r="2.4" fill="#3a3026"/>' % ex)
    s.line(68.5, 89, 77.5, 89, "#2a2a2a", 1.8)
    s.add('<path d="M 56 78 Q 60 75 66 78" fill="none" stroke="#6e7279" stroke-width="2"/>')
    s.add('<path d="M 80 78 Q 86 75 90 78" fill="none" stroke="#6e7279" stroke-width="2"/>')
    s.add('<path d="M 73 94 L 70 106 L 76 106" fill="none" stroke="#c99476" stroke-width="1.6"/>')
    s.add('<path d="M 62 113 Q 73 121 84 113" fill="none" stroke="#9c4f3e" stroke-width="2" '
          'stroke-linecap="round"/>')
    return s


def pictures_mast_sunset():
    s = Svg(252, 200)
    sky(s, "skyDusk")
    s.add('<circle cx="196" cy="142" r="20" fill="#fbe3a0" fill-opacity="0.9"/>')
    hills(s, 150, "#3b3f5c", 10, 11)
    hills(s, 166, "#2a2d44", 6, 12)
    s.rect(0, 184, s.w, 16, "#23263a")
    antenna(s, 90, 130, 8, mast=56, guy=True, rings=3, ring_colour="#fff6d8")
    for x in (20, 34, 230):
        pine(s, x, 186, 18, "#1f2234")
    return s


def pictures_balcony():
    s = Svg(100, 200)
    sky(s, "skyDay")
    cloud(s, 64, 20, 5)
    rail = flats(s, -6, 200, 62, 6, 28, balcony_floor=3)
    bx, by, bw = rail
    antenna(s, bx + bw * 0.62, by - 2, 3.4, mast=12, rings=2)
    return s


def pictures_car():
    s = Svg(144, 200)
    sky(s, "skyGrey")
    hills(s, 120, "#7e9f74", 6, 21)
    s.rect(0, 150, s.w, 50, "#6b6f73")
    s.rect(0, 172, s.w, 3, "#e8e8e0")
    # Estate car with the antenna on a roof mount.
    s.add('<path d="M 22 160 L 28 136 Q 32 128 42 128 L 96 128 Q 104 128 110 138 L 124 144 '
          'Q 132 146 132 154 L 132 162 L 22 162 Z" fill="#b2362f"/>')
    s.add('<path d="M 36 138 L 42 132 L 66 132 L 66 142 L 34 142 Z" fill="#9fc3dc"/>')
    s.add('<path d="M 70 132 L 94 132 Q 100 132 104 140 L 104 142 L 70 142 Z" fill="#9fc3dc"/>')
    for wx in (46, 108):
        s.add('<circle cx="%d" cy="162" r="10" fill="#222"/><circle cx="%d" cy="162" r="4.5" fill="#aaa"/>'
              % (wx, wx))
    antenna(s, 58, 126, 3.2, mast=2, rings=2)
    return s


def pictures_field_day():
    s = Svg(148, 200)
    sky(s, "skyDay")
    cloud(s, 22, 28, 6)
    hills(s, 140, "#9cc97d", 8, 31)
    s.rect(0, 160, s.w, 40, "url(#grass)")
    # Tripod on the grass and a small table with the radio.
    for dx in (-16, 16):
        s.line(74, 118, 74 + dx, 172, "#4a4e53", 1.6)
    s.line(74, 118, 74, 174, "#4a4e53", 1.6)
    antenna(s, 74, 118, 6, mast=0, rings=3)
    s.rect(104, 156, 34, 3, "#7a5a3a")
    s.line(108, 159, 108, 176, "#7a5a3a", 2)
    s.line(134, 159, 134, 176, "#7a5a3a", 2)
    s.rect(110, 146, 22, 10, "#2e3236", ' rx="1"')
    s.rect(113, 149, 9, 4, "#8ee0a0")
    s.add('<path d="M 74 116 Q 92 150 118 150" fill="none" stroke="#111" stroke-width="0.8"/>')
    tree(s, 20, 168, 14)
    return s


def pictures_chimney():
    s = Svg(148, 200)
    sky(s, "skyDay")
    cloud(s, 104, 30, 7)
    s.rect(0, 150, s.w, 50, "#9a4b37")
    for i in range(8):
        y = 150 + i * 7
        s.line(0, y, s.w, y, "#7e3c2c", 0.8)
    # Chimney stack with a wall bracket.
    s.rect(30, 96, 28, 58, "#9c6a54")
    for i in range(8):
        s.line(30, 100 + i * 7, 58, 100 + i * 7, "#7f5241", 0.6)
    s.rect(27, 92, 34, 6, "#84594a")
    s.rect(58, 112, 14, 3, "#55595e")
    s.rect(58, 132, 14, 3, "#55595e")
    antenna(s, 74, 96, 5.5, mast=56, rings=3)
    return s


def pictures_night():
    s = Svg(148, 200)
    sky(s, "skyNight")
    stars(s, 45, 5, 130)
    s.add('<circle cx="118" cy="32" r="11" fill="#f3efd6"/><circle cx="123" cy="28" r="10" fill="#0f1a3a"/>')
    hills(s, 160, "#172033", 6, 41)
    flats(s, 6, 200, 40, 4, 14, wall="#26304a")
    house(s, 98, 196, 44, 24, wall="#2c3550", roof="#1d2438", chimney=False)
    antenna(s, 72, 84, 5, mast=116, rings=3, ring_colour="#9fd3ff", ring_opacity=0.7)
    return s


def pictures_winter():
    s = Svg(148, 200)
    sky(s, "skyGrey")
    hills(s, 150, "#eef3f7", 8, 51)
    s.rect(0, 168, s.w, 32, "url(#snow)")
    pine(s, 20, 172, 30, snow=True)
    pine(s, 128, 172, 24, snow=True)
    rx, ry = house(s, 48, 176, 56, 34, wall="#c9b28f", roof="#f4f7fa", chimney=True)
    antenna(s, rx, ry - 10, 5, mast=10)
    rnd = random.Random(9)
    for _ in range(40):
        s.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff"/>'
              % (fmt(rnd.uniform(0, s.w)), fmt(rnd.uniform(0, 160)), fmt(rnd.uniform(0.5, 1.3))))
    return s


def pictures_seaside():
    s = Svg(148, 200)
    sky(s, "skyDay")
    cloud(s, 26, 34, 6)
    s.rect(0, 130, s.w, 40, "url(#sea)")
    for i in range(6):
        y = 136 + i * 6
        s.line(10 + i * 13, y, 28 + i * 13, y, "#ffffff", 0.8, ' stroke-opacity="0.6"')
    s.add('<path d="M 0 170 Q 74 152 148 168 L 148 200 L 0 200 Z" fill="url(#sand)"/>')
    # A short pole on the dune, guyed.
    antenna(s, 96, 100, 5, mast=66, guy=True, rings=3)
    s.add('<path d="M 28 128 L 40 128 L 46 122 L 22 122 Z" fill="#ffffff"/>')
    s.line(34, 122, 34, 104, "#555", 0.8)
    s.poly([(35, 105), (35, 120), (45, 120)], "#f5f0e0")
    return s


def banner():
    s = Svg(766, 100)
    s.add('<defs><linearGradient id="bgB" x1="0" y1="0" x2="1" y2="0">'
          '<stop offset="0" stop-color="#0f2d52"/><stop offset="0.6" stop-color="#1d5c8c"/>'
          '<stop offset="1" stop-color="#2d8cb8"/></linearGradient></defs>')
    s.rect(0, 0, s.w, s.h, "url(#bgB)")
    s.add('<path d="M 0 86 Q 190 70 383 84 T 766 78 L 766 100 L 0 100 Z" fill="#0b2240" fill-opacity="0.55"/>')
    for i, x in enumerate((640, 690, 735)):
        antenna(s, x, 84 - i * 3, 4.4 - i * 0.7, mast=20, rings=2 if i == 1 else 0, ring_colour="#cfe9ff")
    antenna(s, 64, 86, 5.4, mast=18, rings=3, ring_colour="#cfe9ff", ring_opacity=0.6)
    s.add('<text x="110" y="52" font-family="Arial Rounded MT Bold" font-weight="bold" font-size="36" '
          'fill="#ffffff">VX Antenna Designer</text>')
    s.add('<text x="112" y="76" font-family="Arial" font-size="15" fill="#cfe2f2">'
          'Small antennas, worked out to the last turn of wire</text>')
    return s


def vx_letters(s, x, y, h, colour):
    """The letters V and X as strokes of width h/5, starting at x, baseline y + h."""
    w = h * 0.8
    t = h * 0.2
    s.poly([(x, y), (x + t, y), (x + w / 2, y + h - t * 1.6), (x + w - t, y), (x + w, y),
            (x + w / 2 + t * 0.55, y + h), (x + w / 2 - t * 0.55, y + h)], colour)
    x2 = x + w + h * 0.12
    s.poly([(x2, y), (x2 + t, y), (x2 + w, y + h), (x2 + w - t, y + h)], colour)
    s.poly([(x2 + w - t, y), (x2 + w, y), (x2 + t, y + h), (x2, y + h)], colour)
    return x2 + w


def logo_small():
    s = Svg(160, 64)
    s.add('<rect x="1" y="1" width="158" height="62" rx="10" fill="#163f6b" stroke="#0b2240" stroke-width="2"/>')
    antenna(s, 26, 58, 5, mast=0, rings=2, ring_colour="#cfe9ff", ring_opacity=0.8, ld=4)
    vx_letters(s, 52, 14, 36, "#ffffff")
    s.rect(52, 54, 94, 3, "#e39a55")
    return s


def icon():
    s = Svg(64, 64)
    s.add('<defs><linearGradient id="bgI" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#2d7fc0"/><stop offset="1" stop-color="#123a66"/></linearGradient></defs>')
    s.add('<rect x="2" y="2" width="60" height="60" rx="12" fill="url(#bgI)"/>')
    antenna(s, 32, 60, 8, mast=0, rings=2, ring_colour="#cfe9ff", ring_opacity=0.9, ld=2.6)
    return s


PICTURES = {
    "vx.svg": icon,
    "VX_logo_small.svg": logo_small,
    "banner.svg": banner,
    "menu_garden.svg": menu_garden,
    "menu_rooftop.svg": menu_rooftop,
    "designer_portrait.svg": portrait,
    "picture1.svg": pictures_mast_sunset,
    "picture2.svg": pictures_balcony,
    "picture3.svg": pictures_car,
    "picture4.svg": pictures_field_day,
    "picture5.svg": pictures_chimney,
    "picture6.svg": pictures_night,
    "picture7.svg": pictures_winter,
    "picture8.svg": pictures_seaside,
}


def main():
    only = set(sys.argv[1:])
    for name, draw in PICTURES.items():
        if only and name not in only:
            continue
        with open(os.path.join(ASSETS, name), "w", encoding="utf-8") as f:
            f.write(draw().text())


if __name__ == "__main__":
    main()
