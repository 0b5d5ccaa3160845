#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package as a user gets it: built with CPack from a finished build folder,
unpacked into a scratch root with dpkg -x, and its installed vxcalc run on the first worked
design.

    test_package.py CPACK BUILD_DIR SOURCE_DIR VERSION
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

FIRST_DESIGN = ["F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"]
# As the calculation tests have them.
FIRST_DESIGN_VALUES = {
    "C": "10.67", "XC": "2100.86", "BW": "405.55", "Q": "17.51", "NT": "28.1", "CL": "1.12",
    "LW": "132.42", "TL": "29.12", "AE": "99.3935", "WR": "0.7322", "NAME": "726.ini",
}
METAINFO = "usr/share/metainfo/example.vx_antenna.vx.metainfo.xml"
PROGRAMS = {"usr/bin/vx", "usr/bin/vxcalc", "usr/libexec/vx/vxcalc-documents"}
DATA = {
    "usr/share/applications/vx.desktop",
    "usr/share/icons/hicolor/scalable/apps/vx.svg",
    "usr/share/man/man1/vxcalc.1.gz",
    METAINFO,
}
SCREENSHOT_URL = re.compile(r"https://vx-antenna\.example/screenshots/([a-z0-9-]+\.png)")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def build_package(cpack, build_dir, out):
    made = run([cpack, "-G", "DEB", "--config", str(build_dir / "CPackConfig.cmake"), "-B", str(out)])
    if made.returncode != 0:
        sys.exit(f"cpack failed:\n{made.stdout}{made.stderr}")
    debs = list(out.glob("*.deb"))
    if len(debs) != 1:
        sys.exit(f"cpack made {len(debs)} packages, not one: {debs}")
    return debs[0]


def installed(package):
    status = run(["dpkg-query", "-W", "-f", "${Status}", package])
    return status.returncode == 0 and status.stdout.endswith("ok installed")


def check_control(deb, version):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Depends", "Section"):
        fields[name] = run(["dpkg-deb", "-f", str(deb), name]).stdout.strip()
    check(fields["Package"] == "vx", f"package name {fields['Package']!r}")
    check(fields["Version"] == version, f"package version {fields['Version']!r}, the build's is {version}")
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    check(fields["Architecture"] == arch, f"architecture {fields['Architecture']!r}, not {arch}")
    check(fields["Section"] == "hamradio", f"section {fields['Section']!r}")
    depends = [group.strip() for group in fields["Depends"].split(",") if group.strip()]
    names = {re.split(r"[ (]", group)[0] for group in depends}
    # Read off the programs, so the libraries they link are there.
    for library in ("libc6", "libstdc++6", "libqt6core6", "libqt6widgets6", "libsqlite3-0", "libgmime-3.0-0"):
        check(library in names, f"Depends lacks {library}: {fields['Depends']!r}")
    # Installable here: every dependency is met by a package this system has.
    for group in depends:
        choices = [re.split(r"[ (]", choice.strip())[0] for choice in group.split("|")]
        check(any(installed(choice) for choice in choices), f"dependency {group!r} is not installed here")


def check_contents(deb):
    listing = run(["dpkg-deb", "-c", str(deb)]).stdout.splitlines()
    files = {}
    for line in listing:
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        files[path.removeprefix("./")] = (mode, owner)
    regular = {path for path, (mode, _) in files.items() if mode.startswith("-")}
    check(regular == PROGRAMS | DATA,
          f"package files differ: missing {sorted((PROGRAMS | DATA) - regular)}, extra {sorted(regular - PROGRAMS - DATA)}")
    for path, (mode, owner) in files.items():
        check(owner == "root/root", f"{path} owned by {owner}")
        if path in PROGRAMS:
            check(mode == "-rwxr-xr-x", f"{path} has mode {mode}")
        elif path in DATA:
            check(mode == "-rw-r--r--", f"{path} has mode {mode}")


def check_vxcalc(root, scratch):
    env = dict(os.environ, XDG_CONFIG_HOME=str(scratch / "config"), HOME=str(scratch))
    vxcalc = root / "usr/bin/vxcalc"
    result = run([str(vxcalc), "calc", *FIRST_DESIGN], cwd=scratch, env=env)
    check(result.returncode == 0, f"installed vxcalc calc exited {result.returncode}: {result.stderr}")
    check(result.stderr == "", f"installed vxcalc calc wrote to standard error: {result.stderr}")
    values = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
    for key, expected in FIRST_DESIGN_VALUES.items():
        check(values.get(key) == expected, f"installed vxcalc calc gave {key}={values.get(key)}, not {expected}")
    # The report runs in the companion program, which the installed vxcalc finds beside itself.
    for words in (["users", "add", "Package Test"], ["save", *FIRST_DESIGN]):
        done = run([str(vxcalc), *words], cwd=scratch, env=env)
        check(done.returncode == 0, f"installed vxcalc {words[0]} exited {done.returncode}: {done.stderr}")
    pdf = scratch / "report.pdf"
    report = run([str(vxcalc), "report", "726.ini", "--pdf", str(pdf)], cwd=scratch,
                 env=dict(env, QT_QPA_PLATFORM="offscreen"))
    check(report.returncode == 0 and pdf.is_file() and pdf.read_bytes().startswith(b"%PDF"),
          f"installed vxcalc report exited {report.returncode}: {report.stderr}")


def check_desktop_entry(root):
    entry = (root / "usr/share/applications/vx.desktop").read_text()
    keys = dict(line.split("=", 1) for line in entry.splitlines() if "=" in line)
    program = keys.get("Exec", "").split()[0] if keys.get("Exec") else ""
    check((root / "usr/bin" / program).is_file(), f"the desktop entry starts {program!r}, which is not installed")
    icon = root / "usr/share/icons/hicolor/scalable/apps" / (keys.get("Icon", "") + ".svg")
    check(icon.is_file(), f"the desktop entry's icon {keys.get('Icon')!r} is not installed")


def check_metainfo(root, source_dir, version):
    # The installed tree as a software centre reads it: metainfo and desktop entry together.
    tree = run(["appstreamcli", "validate-tree", "--no-net", "--strict",
                "--override=cid-maybe-not-rdns=pedantic", str(root)])
    check(tree.returncode == 0, f"appstreamcli validate-tree on the installed files:\n{tree.stdout}{tree.stderr}")
    component = ElementTree.parse(root / METAINFO).getroot()
    check(Path(METAINFO).name == component.findtext("id") + ".metainfo.xml",
          f"metainfo file name does not follow its id {component.findtext('id')!r}")
    launchable = component.findtext("launchable")
    check((root / "usr/share/applications" / launchable).is_file(), f"launchable {launchable!r} is not installed")
    for binary in component.iter("binary"):
        check((root / "usr/bin" / binary.text).is_file(), f"provided binary {binary.text!r} is not installed")
    releases = component.findall("releases/release")
    newest = releases[0].get("version") if releases else None
    check(newest == version, f"newest release in the metainfo is {newest}, the build's version {version}: add a <release>")
    shots = component.findall("screenshots/screenshot")
    check(shots, "no screenshots in the metainfo")
    for shot in shots:
        check(shot.findtext("caption"), "a screenshot without caption")
        url = shot.findtext("image") or ""
        match = SCREENSHOT_URL.fullmatch(url)
        if check(match, f"screenshot address {url!r} is not one of the project's"):
            name = match.group(1)
            check((source_dir / "docs/screenshots" / name).is_file(), f"screenshot {name} is not in docs/screenshots")


def check_man_page(root, source_dir, version, scratch):
    page = scratch / "vxcalc.1"
    page.write_bytes(gzip.decompress((root / "usr/share/man/man1/vxcalc.1.gz").read_bytes()))
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_KEEP_FORMATTING="")
    shown = run(["man", "--warnings", "-l", str(page)], env=env)
    check(shown.returncode == 0 and shown.stderr == "", f"man -l vxcalc.1: {shown.returncode} {shown.stderr}")
    text = shown.stdout
    check(re.search(r"^NAME\n\s+vxcalc - ", text, re.M), "the man page has no NAME line for vxcalc")
    check(f"vxcalc {version}" in text, f"the man page does not give version {version}")
    from_help = text[:text.find("\nENVIRONMENT\n")]
    check(re.search(r"^\s+calc\b", from_help, re.M), "the man page does not list the calc command from --help")
    # The example output it shows is what the program prints: each command shown is run in a
    # shell, in order, with the installed vxcalc first on PATH, and every KEY=VALUE line under it
    # compared.
    example = text[text.find("EXAMPLES"):]
    env = dict(os.environ, XDG_CONFIG_HOME=str(scratch / "config"), HOME=str(scratch), QT_QPA_PLATFORM="offscreen",
               PATH=f"{root / 'usr/bin'}:{os.environ.get('PATH', '')}")
    blocks = []
    for line in example.splitlines():
        command = re.match(r"^\s+\$ (.*)$", line)
        if command:
            blocks.append((command.group(1), []))
            continue
        shown_value = re.match(r"^\s+([A-Z][A-Z_]*)=(\S+)$", line)
        if shown_value and blocks:
            blocks[-1][1].append(shown_value.groups())
    check(any(values for _, values in blocks), "the man page shows no example output")
    for command, values in blocks:
        result = run(["sh", "-c", command], cwd=scratch, env=env)
        check(result.returncode == 0, f"the man page's {command} exited {result.returncode}: {result.stderr}")
        printed = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
        for key, value in values:
            check(printed.get(key) == value, f"the man page shows {key}={value} after {command}, it prints {printed.get(key)}")
    settings = (source_dir / "src/shell/Settings.cpp").read_text()
    for variable in set(re.findall(r"\bVX_[A-Z_]+\b", text)):
        check(f'"{variable}"' in settings, f"the man page names {variable}, which the program does not read")


def main():
    cpack, build_dir, source_dir, version = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4]
    scratch = Path(tempfile.mkdtemp(prefix="vx-package-"))
    try:
        deb = build_package(cpack, build_dir, scratch / "out")
        check_control(deb, version)
        check_contents(deb)
        root = scratch / "root"
        extracted = run(["dpkg", "-x", str(deb), str(root)])
        if extracted.returncode != 0:
            sys.exit(f"dpkg -x failed: {extracted.stderr}")
        check_vxcalc(root, scratch)
        check_desktop_entry(root)
        check_metainfo(root, source_dir, version)
        check_man_page(root, source_dir, version, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"{deb.name}: contents, dependencies, installed vxcalc, desktop entry, metainfo and man page as expected")


if __name__ == "__main__":
    main()
