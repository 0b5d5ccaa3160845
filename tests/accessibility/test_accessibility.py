#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every window as a screen reader meets it, and the keyboard alone.

Starts its own X server (Xvfb, on a display number it picks), its own D-Bus session with the
accessibility bus (at-spi-bus-launcher, which starts the registry), and the program on the xcb
platform with Qt's accessibility bridge on; reads each window through AT-SPI and types into it
with XTest (xdotool), as a user would; stops everything it started, whatever happens.

    /usr/bin/python3 tests/accessibility/test_accessibility.py PATH_TO_VX

Run with Debian's own Python: it has the gi bindings of the AT-SPI library.
"""

import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty
import warnings
from pathlib import Path

warnings.filterwarnings("ignore", category=DeprecationWarning)

# Generous, as they cost nothing when things show: make test runs the sanitizer build's copy of
# this test beside every other test, and on a 2-core machine a window can take many seconds.
STEP_TIMEOUT = 60  # seconds for one thing to show
WHOLE_TIMEOUT = 540  # seconds for everything, within ctest's limit, so that the end is ours
KEY_GAP = 0.125  # seconds at least between two keys while the screen reader listens: 8 a second
QUIET = 0.3  # seconds without a line of its log after which the screen reader has said its piece
MENU = "VX Antenna Designer 5.091"

services = []  # (name, Popen), stopped in reverse order


def start(name, command, **kwargs):
    process = subprocess.Popen(command, start_new_session=True, **kwargs)
    services.append((name, process))
    return process


def stop_all():
    for _name, process in reversed(services):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    deadline = time.time() + 5
    for _name, process in reversed(services):
        try:
            process.wait(timeout=max(0.1, deadline - time.time()))
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
    services.clear()


def on_signal(number, _frame):
    if number == signal.SIGALRM:
        print("accessibility: FAILED: still running after %d s" % WHOLE_TIMEOUT)
    stop_all()
    raise SystemExit(128 + number)  # the cleanup below still runs


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- the machinery: an X server, a session bus and the accessibility bus ------------------------

def first_line(read_end, write_end):
    """The first line a service writes into the pipe it was given (its display, its address);
    empty when it ends first."""
    os.close(write_end)
    line = b""
    deadline = time.time() + STEP_TIMEOUT
    with os.fdopen(read_end, "rb", buffering=0) as pipe:
        while not line.endswith(b"\n"):
            ready, _, _ = select.select([pipe], [], [], max(0.0, deadline - time.time()))
            chunk = pipe.read(256) if ready else b""
            if not chunk:
                break
            line += chunk
    return line.strip().decode()


def start_display(folder):
    read_end, write_end = os.pipe()
    start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
          cwd=folder)
    number = first_line(read_end, write_end)
    check(number.isdigit(), "Xvfb did not start")
    return ":" + number


def start_session_bus(folder):
    read_end, write_end = os.pipe()
    start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end,
                          "--address=unix:dir=%s" % folder], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    address = first_line(read_end, write_end)
    check(address, "the session bus did not start")
    return address


def start_accessibility_bus():
    for launcher in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.path.exists(launcher):
            start("at-spi-bus-launcher", [launcher, "--launch-immediately"], stderr=subprocess.DEVNULL)
            return
    raise Failure("at-spi-bus-launcher is not installed (at-spi2-core)")


# --- reading the program through AT-SPI ---------------------------------------------------------

Atspi = None
GLib = None
focused = []  # every accessible that took the focus, the latest last


def load_atspi():
    global Atspi, GLib
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi as atspi, GLib as glib
    Atspi, GLib = atspi, glib
    Atspi.init()

    def on_focus(event):
        if event.detail1 == 1:
            focused.append(event.source)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    return listener


def pump(seconds=0.0):
    """Lets the events that came in be delivered, for at least `seconds`."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.time() >= end:
            return
        time.sleep(0.02)


def wait_for(what, produce, timeout=STEP_TIMEOUT):
    deadline = time.time() + timeout
    while True:
        pump()
        try:
            value = produce()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.time() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def role(accessible):
    return accessible.get_role_name()


def name(accessible):
    return accessible.get_name() or ""


def description(accessible):
    return accessible.get_description() or ""


def states(accessible):
    state_set = accessible.get_state_set()
    return {s.value_nick for s in state_set.get_states()} if state_set else set()


def children(accessible):
    count = accessible.get_child_count()
    for i in range(count):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield child


def walk(accessible, depth=0, limit=40):
    yield accessible
    if depth >= limit:
        return
    for child in children(accessible):
        yield from walk(child, depth + 1, limit)


def find_all(root, wanted_role=None, wanted_name=None, showing=False, starts=None):
    found = []
    for a in walk(root):
        try:
            if wanted_role and role(a) != wanted_role:
                continue
            if wanted_name is not None and name(a) != wanted_name:
                continue
            if starts is not None and not name(a).startswith(starts):
                continue
            if showing and "showing" not in states(a):
                continue
            found.append(a)
        except Exception:
            continue
    return found


def find(root, wanted_role=None, wanted_name=None, showing=False, starts=None):
    found = find_all(root, wanted_role, wanted_name, showing, starts)
    return found[0] if found else None


def text_of(accessible):
    text = accessible.get_text_iface()
    if text is None:
        return None
    return text.get_text(0, text.get_character_count())


def key_binding(accessible):
    action = accessible.get_action_iface()
    if action is None or action.get_n_actions() == 0:
        return ""
    return action.get_key_binding(0) or ""


def describe(accessible, depth=0, limit=8):
    lines = []
    try:
        lines.append("  " * depth + "[%s] %r %r" % (role(accessible), name(accessible), description(accessible)[:60]))
    except Exception as error:
        return ["  " * depth + "(gone: %s)" % error]
    if depth < limit:
        for child in children(accessible):
            lines.extend(describe(child, depth + 1, limit))
    return lines


class Program:
    def __init__(self, display):
        self.display = display
        self.app = None

    def application(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if name(app) == "vx":
                return app
        return None

    def window(self, title, timeout=STEP_TIMEOUT):
        """The program's top-level window of that title, once it shows."""
        def look():
            app = self.application()
            if app is None:
                return None
            for top in children(app):
                if name(top) == title and "showing" in states(top):
                    return top
            return None
        return wait_for("the window \"%s\"" % title, look, timeout)

    def gone(self, title, back_to=None):
        """Waits for the window to close; then gives the keyboard back to `back_to`, as the
        desktop's window manager would (Xvfb runs none)."""
        def look():
            app = self.application()
            return app is not None and all(not (name(t) == title and "showing" in states(t)) for t in children(app))
        wait_for("the window \"%s\" to close" % title, look)
        if back_to is not None:
            self.activate(back_to)

    def activate(self, title):
        subprocess.run(["xdotool", "search", "--sync", "--name", "^%s$" % re.escape(title), "windowfocus", "--sync"],
                       check=True, env=dict(os.environ, DISPLAY=self.display), stdout=subprocess.DEVNULL,
                       timeout=STEP_TIMEOUT)
        wait_for("the window \"%s\" to be active" % title,
                 lambda: any(name(t) == title and "active" in states(t) for t in children(self.application())))

    def keys(self, *keys):
        for k in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", k], check=True,
                           env=dict(os.environ, DISPLAY=self.display))
            pump(0.08)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True,
                       env=dict(os.environ, DISPLAY=self.display))
        pump(0.1)

    def focus(self):
        """What has the focus now: what the screen reader last heard take it, or, when a window
        came back to the front without a word, what the window says is focused."""
        pump(0.15)
        for candidate in reversed(focused[-3:]):
            try:
                if "focused" in states(candidate):
                    return candidate
            except Exception:
                continue
        app = self.application()
        for top in children(app) if app is not None else []:
            if "active" not in states(top):
                continue
            for a in walk(top):
                try:
                    if "focused" in states(a) and a is not top:
                        return a
                except Exception:
                    continue
        return None

    def tab_until(self, wanted, key="Tab", limit=40):
        for _ in range(limit):
            self.keys(key)
            now = self.focus()
            if now is not None and name(now) == wanted:
                return now
        raise Failure("Tab never reached \"%s\"" % wanted)


# --- the windows --------------------------------------------------------------------------------

def labels_told(window, expected_starts):
    """Every label that shows has a name, and each text of the window is heard in full."""
    told = [name(a) + " " + description(a) for a in find_all(window, "label", showing=True)]
    check(told, "no label is exposed")
    check(all(t.strip() for t in told), "a label without a name: %r" % told)
    for start_text in expected_starts:
        check(any(t.startswith(start_text) or start_text in t for t in told),
              "the text \"%s\" is not exposed; labels: %r" % (start_text, [t[:40] for t in told]))


def images_told(window, at_least):
    images = find_all(window, "image", showing=True)
    check(len(images) >= at_least, "%d images, expected %d" % (len(images), at_least))
    for image in images:
        check(name(image) and description(image), "an image without a name or description: %r" % name(image))
    return images


def main_menu(program):
    menu = program.window("VX Antenna Designer 5.091")
    program.activate(MENU)  # with no window manager, the first window has the keyboard only then
    labels_told(menu, ["Welcome to the VX antenna", "For more than a hundred years",
                       "Use this program to design your own VX antenna",
                       "Dr. Marten Voss, VX antenna designer", "Marten Voss has been a radio amateur"])
    images_told(menu, 4)
    return menu


def open_from_menu(program, top_item, item=None):
    """Opens a menu entry from the keyboard: Alt shows the menu bar, then the arrows and Enter.
    Each step waits until the menu bar has the keyboard there: on a busy machine a key that comes
    before the menu bar is ready goes elsewhere, and Alt is pressed again."""
    menu = program.window("VX Antenna Designer 5.091")
    bar = find(menu, "menu bar")
    entries = [name(e) for e in children(bar)]
    check(top_item in entries, "no menu entry %r in %r" % (top_item, entries))
    on_bar = lambda: (lambda now: now is not None and name(now) in entries)(program.focus())
    for _ in range(3):
        program.keys("alt")
        try:
            wait_for("the menu bar", on_bar, timeout=STEP_TIMEOUT / 6)
            break
        except Failure:
            program.activate(MENU)
    else:
        raise Failure("Alt does not reach the menu bar")
    program.keys("Home")
    for _ in range(entries.index(top_item)):
        program.keys("Right")
    wait_for("the menu entry %r" % top_item, lambda: name(program.focus() or menu) == top_item, timeout=STEP_TIMEOUT / 4)
    if item is None:
        program.keys("Return")
        return
    program.keys("Down")
    popup = wait_for("the drop-down list", lambda: find(menu, "popup menu", showing=True))
    items = [name(e) for e in children(popup)]
    check(item in items, "no item %r in %r" % (item, items))
    # The first item is highlighted once the list drops down.
    for _ in range(items.index(item)):
        program.keys("Down")
    program.keys("Return")


def about_window(program):
    open_from_menu(program, "    AboutThisProgram")
    about = program.window("About this programme V 5.091")
    labels_told(about, ["This programme was written by the VX software team",
                        "If yours works, please complete the specifications"])
    program.keys("Return")  # "Close and return..." is the default button
    program.gone("About this programme V 5.091", back_to=MENU)


def pictures_window(program, work):
    open_from_menu(program, "   Pictures")
    pictures = program.window("Pictures of VX Antennas")
    labels_told(pictures, ["These pictures show what is being achieved"])
    images_told(pictures, 8)
    link = find(pictures, "link")
    check(link is not None, "the contact address is no link")
    check(name(link) == "contact@vx-antenna.example", "the link reads %r" % name(link))
    check("focusable" in states(link), "the link takes no focus")
    # From "Close" Tab reaches the link; Enter writes to the address.
    program.tab_until("contact@vx-antenna.example")
    program.keys("Return")
    opened = work / "browser.log"
    wait_for("the mail program to be started on the address",
             lambda: opened.exists() and "mailto:contact@vx-antenna.example" in opened.read_text())
    program.tab_until("Close")
    program.keys("space")
    program.gone("Pictures of VX Antennas", back_to=MENU)


def profile_browse(program):
    open_from_menu(program, "   Designer Profiles")
    browse = program.window("Browse the User File")
    table = find(browse, "table")
    check(table is not None, "the list of profiles is no table")
    for button, keys in (("Insert", "Ins"), ("Delete", "Del"), ("Change", "Ctrl+Return")):
        found = find(browse, "push button", button)
        check(found is not None, "no button %s" % button)
        check(key_binding(found).startswith(keys), "%s tells the keys %r" % (button, key_binding(found)))

    # Insert: the editor is a text of the window, found and typed into.
    program.keys("Insert")
    editor = wait_for("the editor of the new row", lambda: find(browse, "text", "User, new row", showing=True))
    check(program.focus() is not None and name(program.focus()) == "User, new row", "the editor has no focus")
    program.type("Bob M0BOB")
    check(text_of(editor) == "Bob M0BOB", "the editor holds %r" % text_of(editor))
    program.keys("Return")
    wait_for("the stored row to be announced", lambda: name(program.focus()) == "Bob M0BOB")
    check(description(table) == "Stored: Bob M0BOB", "the list says %r" % description(table))

    program.keys("Insert")
    wait_for("the editor of the second row", lambda: find(browse, "text", "User, new row", showing=True))
    program.type("Alice G0ABC")
    program.keys("Return")
    wait_for("the second stored row", lambda: name(program.focus()) == "Alice G0ABC")

    # Ctrl+Enter: the highlighted row opened for editing, named for it.
    program.keys("ctrl+Return")
    editor = wait_for("the editor of the row", lambda: find(browse, "text", "User, row 1: Alice G0ABC", showing=True))
    check(text_of(editor) == "Alice G0ABC", "the editor holds %r" % text_of(editor))
    program.keys("End")
    program.type(" (Alice)")
    program.keys("Return")
    wait_for("the changed row", lambda: name(program.focus()) == "Alice G0ABC (Alice)")

    # Delete "Bob M0BOB": the question answered Yes from the keyboard.
    program.keys("Down")
    wait_for("Bob's row", lambda: name(program.focus()) == "Bob M0BOB")
    program.keys("Delete")
    question = program.window("Confirm Delete")
    check(find(question, "label", "Are you sure you want to delete the highlighted record?"),
          "the question is not read")
    program.keys("alt+y")
    program.gone("Confirm Delete", back_to="Browse the User File")
    wait_for("the row left after the delete", lambda: name(program.focus()) == "Alice G0ABC (Alice)")
    check(description(table) == "Deleted: Bob M0BOB", "the list says %r" % description(table))
    program.keys("Escape")
    program.gone("Browse the User File", back_to=MENU)


FIELD_NAMES = {
    "F": "Enter the Frequency in Megahertz", "CD": "Enter Cylinder  diameter :",
    "LD": "Enter desired Length/Diameter Ratio", "MBW": "Enter Measured Bandwidth in kHz",
    "SCD": "Enter Source Coil Diameter:", "DPS": "Enter Degrees of Phase:",
    "SCWL": "Source Coil Wire Length :", "WD": "Enter the Wire Diameter :", "SP": "Enter Spacing :",
    "CCD": "Enter the Coil Diameter :", "FAC": "Capacitance Factor", "PCCD": "Enter Phasing Coil Diameter:",
    "NT": "Number of Turns required", "TPI": "Calculated Turns per Inch",
}
RECALC = "Click on this button to recalculate after making changes"
TAB_ORDER = ["CD", "LD", "MBW", "SCD", "DPS", "SCWL", "WD", "SP", "CCD", "FAC", RECALC, "PCCD",
             "Select Antenna", "SAVE", "Print/View", "email Report", "VX Forum", "Open Excel",
             "Email Results", "Close", "F"]


def design_window(program, work):
    """A design typed, saved, previewed, saved as PDF and printed to a PDF file: keyboard alone."""
    open_from_menu(program, "   Antenna Design", "   Imperial VX Antenna")
    chooser = program.window("Choose File to Open")
    program.keys("Escape")  # nothing to open: an empty design
    program.gone("Choose File to Open", back_to="VX Imperial Design")
    design = program.window("VX Imperial Design")

    logo = find(design, "image", "VX logo")
    check(logo is not None and description(logo), "the logo has no name and description")
    labels_told(design, ["Entries in Bold are those you can change.", "Cylinder Specifications",
                         "Linear measurements are in Inches"])
    for button, key in (("SAVE", "F2"), (RECALC, "F3"), ("VX Forum", "F8")):
        found = find(design, "push button", button)
        check(found is not None, "no button %r" % button)
        check(key_binding(found) == key, "%r tells the key %r" % (button, key_binding(found)))
    check(description(find(design, "push button", "SAVE")).startswith("Save (F2)"), "the SAVE tip names no key")

    # The Tab sequence: entries and buttons in screen order, round to the first entry again.
    first = program.focus()
    check(first is not None and name(first) == FIELD_NAMES["F"],
          "the window does not open on the frequency but on %r" % (name(first) if first else None))
    heard = []
    for _ in TAB_ORDER:
        program.keys("Tab")
        heard.append(name(program.focus()))
    expected = [FIELD_NAMES.get(stop, stop) for stop in TAB_ORDER]
    check(heard == expected, "Tab goes %r\n  expected %r" % (heard, expected))

    # A read-only result, reached with the arrow keys inside its section, readable.
    program.tab_until(FIELD_NAMES["CCD"])
    program.keys("Down")
    turns_per_inch = program.focus()
    check(name(turns_per_inch) == FIELD_NAMES["TPI"], "Down went to %r" % name(turns_per_inch))
    check("editable" not in states(turns_per_inch) or "read-only" in states(turns_per_inch),
          "the result can be typed into")
    program.keys("Up")

    # Typing the design.
    program.tab_until(FIELD_NAMES["F"])
    for field, value in (("F", "7.15"), ("CD", "2.5"), ("LD", "6.3"), ("WD", "0.04"), ("SP", "0.04"),
                         ("CCD", "1.5")):
        program.tab_until(FIELD_NAMES[field]) if name(program.focus()) != FIELD_NAMES[field] else None
        program.type(value)
        program.keys("Tab")
    turns = find(design, "text", FIELD_NAMES["NT"])
    wait_for("the recalculated turns", lambda: text_of(turns) not in (None, "", "0.00"))

    # F2 saves 726.ini.
    program.keys("F2")
    saved = work / "726.ini"
    wait_for("726.ini to be saved", saved.exists)

    # Print/View, from the keyboard: the previewer.
    program.tab_until("Print/View")
    program.keys("space")
    preview = program.window("Print from queue")
    print_button = find(preview, "push button", "Print")
    check(print_button is not None, "the previewer has no Print button")
    check("focusable" in states(print_button), "the Print button takes no focus")
    check(key_binding(print_button) == "Ctrl+P", "Print tells the key %r" % key_binding(print_button))
    # Tab goes over the tool buttons.
    tool_stops = set()
    for _ in range(6):
        program.keys("Tab")
        if program.focus() is not None and role(program.focus()) in ("push button", "toggle button", "check box"):
            tool_stops.add(name(program.focus()))
    check(len(tool_stops) >= 3, "Tab reaches only %r of the tool buttons" % tool_stops)


    # Ctrl+S: saved as a PDF where the dialog proposes.
    program.keys("ctrl+s")
    program.window("Save as PDF")
    program.keys("Return")
    program.gone("Save as PDF", back_to="Print from queue")
    report = work / "Report.pdf"
    wait_for("Report.pdf", lambda: report.exists() and report.read_bytes().startswith(b"%PDF"))
    check("Alice G0ABC" in pdf_text(report), "Report.pdf lacks the designer")

    # Ctrl+P: Qt's print dialog, printing to a PDF file.
    program.keys("ctrl+p")
    dialog = program.window("Print")
    printed = work / "Print from queue.pdf"
    file_field = wait_for("the output file", lambda: [t for t in find_all(dialog, "text", showing=True)
                                                       if (text_of(t) or "").endswith(".pdf")])
    check(text_of(file_field[0]) == str(printed), "the print dialog proposes %r" % text_of(file_field[0]))
    program.keys("Return")
    program.gone("Print")
    wait_for("the printed PDF", lambda: printed.exists() and printed.stat().st_size > 0
             and "Alice G0ABC" in pdf_text(printed))
    program.gone("Print from queue", back_to="VX Imperial Design")  # printing leaves the previewer

    check_tab(program, design)
    program.keys("Escape")
    program.gone("VX Imperial Design", back_to=MENU)


def check_tab(program, design):
    check(name(program.focus()) == "Print/View", "after the report the keyboard is on %r" % name(program.focus()))
    # The Help tab: its texts, the help text to read, the labelled drawing.
    program.keys("ctrl+Tab")
    help_text = wait_for("the help text", lambda: find(design, "text", "General Help File", showing=True))
    check((text_of(help_text) or "").startswith("Work down the Specifications page"), "the help text is not read")
    labels_told(design, ["General Help File", "The drawing names the parts of the VX Zenna antenna.",
                         "The overall length is twice the cylinder length"])
    parts = find(design, "image", "The parts of the VX Zenna antenna", showing=True)
    check(parts is not None and description(parts), "the Help tab's drawing has no name and description")
    # The Check tab.
    program.keys("ctrl+Tab")
    table = wait_for("the coil table", lambda: find(design, "table", "Coil Check", showing=True))
    iface = table.get_table_iface()
    check(iface is not None, "the coil check is no table to the bus")
    check(iface.get_n_rows() == 8 and iface.get_n_columns() == 3,
          "the coil table is %d by %d" % (iface.get_n_rows(), iface.get_n_columns()))
    check(name(iface.get_column_header(1)) == "Tuning Coil", "no column header Tuning Coil")
    check(name(iface.get_accessible_at(0, 0)) == "Wheeler's inductance in µH", "no row name")
    check(name(iface.get_accessible_at(0, 1)) not in ("", None), "the tuning coil's inductance is not read")
    labels_told(design, ["Coil Check", "Beside the design's own figures from Wheeler's formula",
                         "Capacitance Factor from the Turns that Worked", "Enter the Turns that worked:"])
    drawing = find(design, "image", "Antenna drawing", showing=True)
    check(drawing is not None and "Upper cylinder: " in description(drawing),
          "the drawing does not give its dimensions")
    # The model check, run from the keyboard: its figures a table, its chart described.
    figures = find(design, "table", "Model check figures")
    check(figures is not None and figures.get_table_iface() is not None, "the model's figures are no table")
    check(name(figures.get_table_iface().get_column_header(2)) == "Model",
          "the model's figures have no column Model")
    check(name(figures.get_table_iface().get_accessible_at(0, 0)) == "Resonance (MHz)",
          "the model's figures have no row names")
    power = find(design, "text", "Transmit power (W)")
    check(power is not None and text_of(power) == "100", "the transmit power is not a labelled entry")
    for caption in ("The tuning coil to wind", "At the transmit power"):
        table = find(design, "table", caption)
        check(table is not None and table.get_table_iface() is not None, "%s is no table" % caption)
    program.tab_until("Run model")
    program.keys("space")
    chart = find(design, None, "Model impedance chart")
    check(chart is not None, "the model chart is not exposed")
    wait_for("the model's chart", lambda: description(chart).startswith("R (ohm) and X (ohm)"), timeout=2 * STEP_TIMEOUT)
    check("Marked: F at 7.150 MHz" in description(chart), "the chart does not mark F: %r" % description(chart))
    program.tab_until("Export NEC deck…")
    program.keys("ctrl+Tab")  # round to the Specifications tab


def band_sweep(program):
    open_from_menu(program, "   Antenna Design", "   Band Sweep")
    sweep = program.window("Band Sweep")
    table = find(sweep, "table", "Band sweep table")
    check(table is not None and table.get_table_iface().get_n_rows() > 5, "the band table is no table")
    chart = [a for a in find_all(sweep, None, "Band sweep chart") if "TL (in)" in description(a)]
    check(chart, "the chart's description does not list its series")
    program.keys("Escape")
    program.gone("Band Sweep", back_to=MENU)


# --- what the screen reader says -----------------------------------------------------------------

class ScreenReader:
    """Orca, run with its debug log, which holds every line it would speak ("SPEECH OUTPUT:"), so
    that no synthesizer is needed. The log goes to a terminal of ours: Python writes a file line by
    line only to a terminal, so each line is there as Orca writes it. Orca falls behind when keys
    come at full typing speed, so each key waits until the log is quiet."""

    def __init__(self, program, folder):
        self.program = program
        self.lines = []
        self.heard = 0  # lines already taken by said()
        self.last = time.time()
        self.record = open(folder / "orca.log", "w")
        master, slave = pty.openpty()
        tty.setraw(slave)
        self.master = master
        self.slave = slave  # kept open: the log ends for us when the last writer closes it
        threading.Thread(target=self._read, daemon=True).start()
        prefs = folder / "orca"
        prefs.mkdir()
        # Orca will not start while another of the same user runs (another test, on a shared
        # machine): it is tried again for a while.
        deadline = time.time() + 60
        while True:
            orca = start("orca", ["orca", "--disable", "speech", "--disable", "braille", "--user-prefs", str(prefs),
                                  "--debug-file", os.ttyname(slave)],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            started = lambda: any("Startup complete" in line for line in self.lines) or orca.poll() is not None
            wait_for("the screen reader to start", started)
            if orca.poll() is None:
                break
            check(time.time() < deadline, "Orca does not start (another Orca of this user runs all along)")
            time.sleep(2)
        self.quiet()

    def _read(self):
        rest = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            *done, rest = (rest + chunk).split(b"\n")
            for raw in done:
                line = raw.decode(errors="replace")
                self.record.write(line + "\n")
                self.lines.append(line)
            self.last = time.time()

    def quiet(self, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            pump(0.05)
            if time.time() - self.last > QUIET:
                return
        raise Failure("the screen reader did not fall quiet")

    def said(self):
        """What it spoke since it was last asked, one utterance an item."""
        self.quiet()
        lines, self.heard = self.lines[self.heard:], len(self.lines)
        spoken = []
        for line in lines:
            # "SPEECH OUTPUT: 'the words'" and the voice after them
            found = re.search(r"SPEECH OUTPUT: '(.*?)' ?(\{.*\})?$", line)
            if found:
                spoken.append(found.group(1))
        return spoken

    def press(self, key, typing=False):
        self.said()
        command = ["xdotool", "type", key] if typing else ["xdotool", "key", "--clearmodifiers", key]
        subprocess.run(command, check=True, env=dict(os.environ, DISPLAY=self.program.display))
        time.sleep(KEY_GAP)
        return self.said()

    def type(self, text):
        for character in text:
            self.press(character, typing=True)

    def stop(self):
        """Orca ends as it does when asked to: its listeners leave the bus, and the keys go on
        to the program at once."""
        self.quiet()
        for name_, process in services:
            if name_ == "orca" and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=STEP_TIMEOUT)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        deadline = time.time() + STEP_TIMEOUT
        while time.time() < deadline and not any("ORCA: Shutdown complete" in line
                                                 for line in self.lines[-50:]):
            pump(0.1)


def whole(value, spoken):
    """Whether the value is spoken whole: as a word of its own, not cut short."""
    return re.search(r"(^|\s)%s(\s|\.|$)" % re.escape(value), " ".join(spoken)) is not None


def choose_menu_item(program, item):
    """The main menu's item chosen through the bus, as a screen reader user may; the call returns
    only when the window it opens closes, so it is not waited for."""
    menu = program.window(MENU)
    entry = find(menu, "menu item", item)
    check(entry is not None, "no menu item %r" % item)
    Atspi.set_timeout(300, 15000)
    try:
        entry.get_action_iface().do_action(0)
    except GLib.Error:
        pass
    finally:
        Atspi.set_timeout(25000, 15000)


def screen_reader(program, work, home):
    """The design window and the band sweep as a blind user meets them with Orca: what it says."""
    program.activate(MENU)
    orca = ScreenReader(program, home)
    try:
        heard_with_orca(program, orca, work)
    finally:
        orca.stop()


def heard_with_orca(program, orca, work):
    # A file opened by typing its name while the completion list shows, and Enter: the design
    # window then has the keyboard, and says so, with no window manager to give it back.
    choose_menu_item(program, "   Imperial VX Antenna")
    program.window("Choose File to Open")
    orca.said()
    orca.type("726.ini")
    spoken = orca.press("Return")
    program.gone("Choose File to Open")
    design = program.window("VX Imperial Design")
    wait_for("the design window to be active", lambda: "active" in states(design))
    frequency = find(design, "text", FIELD_NAMES["F"])
    wait_for("the design to load", lambda: text_of(frequency) == "7.150")
    spoken += orca.said()
    check(any("Enter the Frequency in Megahertz" in line for line in spoken),
          "the design window was not told after the open dialog: %r" % spoken)

    # Down the cylinder section: every figure read to its last digit.
    for _ in range(14):
        spoken = orca.press("Down")
        field = program.focus()
        value = text_of(field) or ""
        check(value and whole(value, spoken), "%r (%r) is heard as %r" % (name(field), value, spoken))
    check(name(field) == "Loss in DB", "Down ends on %r" % name(field))

    # The pages named as they are reached; the coil check a table read by row and column.
    check(any("Help page tab" in line for line in orca.press("ctrl+Tab")), "the Help page is not named")
    spoken = orca.press("ctrl+Tab")
    check(any("Check page tab" in line for line in spoken), "the Check page is not named: %r" % spoken)
    # Flat review reads the page shown, not just the pages' stack ("layered pane", 6 objects in
    # all): its log (with speech off it speaks nothing) counts the objects it found and names
    # those it walked through, the coil check's among them.
    mark = len(orca.lines)
    orca.press("KP_Subtract")
    review = orca.lines[mark:]
    found = [int(m.group(1)) for m in (re.search(r"FLAT REVIEW: (\d+) on-screen objects", line) for line in review)
             if m]
    check(found and found[-1] > 20 and any("Wheeler's inductance in µH" in line for line in review),
          "flat review of the Check page finds %r objects" % found)
    orca.press("KP_Subtract")  # and out of it again
    table = find(design, "table", "Coil Check", showing=True).get_table_iface()
    spoken = orca.press("Down")
    row = [name(table.get_accessible_at(1, column)) for column in range(3)]
    check(all(whole(cell, spoken) for cell in row[1:]) and any(row[0] in line for line in spoken),
          "the coil check's row %r is heard as %r" % (row, spoken))
    spoken = orca.press("Right")
    check(any("Source Coil column header" in line for line in spoken) and whole(row[2], spoken),
          "the source coil's %r is heard as %r" % (row[2], spoken))

    # The model run from the keyboard: its end told, and the focus on its figures.
    for _ in range(16):  # over the turns that worked and the sections above the model check
        if any(line.startswith("Run model") for line in orca.press("Tab")):
            break
    else:
        raise Failure("Tab does not reach Run model")
    orca.press("space")
    figures = find(design, "table", "Model check figures").get_table_iface()
    wait_for("the model's figures", lambda: name(figures.get_accessible_at(0, 2)), timeout=150)
    spoken = orca.said()
    check(any("Solved by nec2c" in line for line in spoken), "the run's end is not told: %r" % spoken)
    # Going down, the row is read with its name (the first column), its figures whole; going
    # across, each figure with its column's header.
    spoken = orca.press("Down")
    row = [name(figures.get_accessible_at(1, column)) for column in range(figures.get_n_columns())]
    check(row[0] == "Coil inductance for F (µH)" and any(row[0] in line for line in spoken)
          and all(whole(cell, spoken) for cell in row[1:] if cell),
          "the model's row %r is heard as %r" % (row, spoken))
    spoken = orca.press("Left")
    check(any("Calculator column header" in line for line in spoken) and whole(row[1], spoken),
          "the calculator's %r is heard as %r" % (row[1], spoken))
    orca.press("Escape")
    program.gone("VX Imperial Design", back_to=MENU)

    # The band sweep's region: its name spoken as the arrow keys choose it.
    choose_menu_item(program, "   Band Sweep")
    program.window("Band Sweep")
    orca.said()
    spoken = orca.press("Tab")
    check(any("Region 1: Europe, Africa, Middle East, northern Asia" in line for line in spoken),
          "the region is not told when reached: %r" % spoken)
    spoken = orca.press("Down")
    check(any("Region 2: the Americas" in line for line in spoken), "the region chosen is not told: %r" % spoken)
    orca.press("Escape")
    program.gone("Band Sweep", back_to=MENU)


def shut_down(program, vx):
    open_from_menu(program, "Shutdown")
    try:
        vx.wait(timeout=STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("Shutdown did not end the program")
    check(vx.returncode == 0, "the program ended with %s" % vx.returncode)


def leak_options(home):
    """The leak checker's options for the program, with one leak more forgiven than elsewhere:
    Qt 6.4's AT-SPI adaptor holds a copy of each key until the screen reader has answered for it,
    and never frees the copy of a key whose receiver is gone by then (the release of a key that
    closed its window). Its frames carry no symbols, so the library is all the stack shows."""
    kept, rules = [], []
    for option in os.environ["LSAN_OPTIONS"].split(":"):
        if option.startswith("suppressions="):
            rules.append(Path(option[len("suppressions="):]).read_text())
        else:
            kept.append(option)
    rules.append("leak:libQt6Gui.so\n")
    suppressions = home / "lsan.supp"
    suppressions.write_text("\n".join(rules))
    return ":".join(["suppressions=%s" % suppressions] + kept)


def pdf_text(path):
    return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True).stdout


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program_path = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "dbus-daemon", "xdotool", "pdftotext", "orca"):
        if shutil.which(tool) is None:
            print("accessibility: %s is not installed" % tool)
            return 1
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(number, on_signal)
    signal.alarm(WHOLE_TIMEOUT)
    started = time.time()
    scratch = tempfile.TemporaryDirectory(prefix="vx-a11y-")
    home = Path(scratch.name)
    work = home / "work"
    work.mkdir()
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700)
    browser = home / "browser"
    browser.write_text("#!/bin/sh\nprintf '%%s\\n' \"$@\" >> '%s'\n" % (work / "browser.log"))
    browser.chmod(0o755)
    step = "starting"
    try:
        display = start_display(home)
        os.environ.update({"DISPLAY": display, "HOME": str(home), "XDG_RUNTIME_DIR": str(runtime),
                           "XDG_CONFIG_HOME": str(home / ".config"), "XDG_DATA_HOME": str(home / ".local")})
        os.environ.pop("XDG_CURRENT_DESKTOP", None)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(runtime)
        start_accessibility_bus()
        listener = load_atspi()
        program = Program(display)
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1", VX_BROWSER=str(browser))
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "LSAN_OPTIONS"):
            environment.pop(variable, None)
        if os.environ.get("LSAN_OPTIONS"):
            environment["LSAN_OPTIONS"] = leak_options(home)
        log = open(home / "vx.log", "w")
        vx = start("vx", [program_path], cwd=work, env=environment, stdout=log, stderr=subprocess.STDOUT)
        for step, run in (("main menu", lambda: main_menu(program)),
                          ("about window", lambda: about_window(program)),
                          ("pictures window", lambda: pictures_window(program, work)),
                          ("designer profiles", lambda: profile_browse(program)),
                          ("design window", lambda: design_window(program, work)),
                          ("band sweep", lambda: band_sweep(program)),
                          ("screen reader", lambda: screen_reader(program, work, home)),
                          ("shutdown", lambda: shut_down(program, vx))):
            run()
            print("accessibility: %s: passed (%.1f s)" % (step, time.time() - started))
        del listener
        print("accessibility: all passed in %.1f s" % (time.time() - started))
        return 0
    except Failure as failure:
        print("accessibility: %s: FAILED: %s" % (step, failure))
        try:
            app = program.application()
            if app is not None:
                for top in children(app):
                    if "showing" in states(top):
                        print("\n".join(describe(top)))
        except Exception:
            pass
        try:
            print("the program said:\n" + (home / "vx.log").read_text()[-3000:])
        except Exception:
            pass
        return 1
    finally:
        stop_all()
        scratch.cleanup()


if __name__ == "__main__":
    sys.exit(main())
