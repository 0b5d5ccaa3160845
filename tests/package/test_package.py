#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package as a user gets it: built with CPack from a finished build folder, held to
lintian (no error, no warning), unpacked into a scratch root with dpkg -x, and its installed
programs run: vxcalc on the first worked design and on the installed examples, vx --version.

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
GUIDE = "usr/share/vx/help/user-guide.html"
CHANGELOG = "usr/share/doc/vx/changelog.Debian.gz"
COMPLETION = "usr/share/bash-completion/completions/vxcalc"
PROGRAMS = {"usr/bin/vx", "usr/bin/vxcalc", "usr/libexec/vx/vxcalc-documents"}
DATA = {
    "usr/share/applications/vx.desktop",
    "usr/share/icons/hicolor/scalable/apps/vx.svg",
    "usr/share/man/man1/vx.1.gz",
    "usr/share/man/man1/vxcalc.1.gz",
    "usr/share/doc/vx/copyright",
    "usr/share/lintian/overrides/vx",
    CHANGELOG,
    COMPLETION,
    GUIDE,
    METAINFO,
}
# The Debian revision of this version's package (packaging/changelog).
REVISION = "1"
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
    check(fields["Version"] == f"{version}-{REVISION}",
          f"package version {fields['Version']!r}, the build's is {version}-{REVISION}")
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


def shipped_data(source_dir):
    """The package's data files: the fixed ones, the example designs and the guide's pictures."""
    data = set(DATA)
    data |= {f"usr/share/vx/examples/{p.name}" for p in (source_dir / "examples").glob("*.ini")}
    data |= {f"usr/share/vx/help/screenshots/{p.name}" for p in (source_dir / "docs/screenshots").glob("*.png")}
    return data


def check_lintian(deb):
    # --no-cfg: the same checks for every user; the informational tags are shown for the log.
    found = run(["lintian", "--no-cfg", "--fail-on", "error,warning", "--display-info", str(deb)])
    shown = [line for line in found.stdout.splitlines() if re.match(r"^[EWI]: ", line)]
    for line in shown:
        print("lintian:", line)
    bad = [line for line in shown if line[0] in "EW"]
    check(found.returncode == 0 and not bad, f"lintian on {deb.name} exited {found.returncode}:\n"
          + "\n".join(bad) + found.stderr)


def check_contents(deb, data):
    listing = run(["dpkg-deb", "-c", str(deb)]).stdout.splitlines()
    files = {}
    for line in listing:
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        files[path.removeprefix("./")] = (mode, owner)
    regular = {path for path, (mode, _) in files.items() if mode.startswith("-")}
    check(regular == PROGRAMS | data,
          f"package files differ: missing {sorted((PROGRAMS | data) - regular)}, extra {sorted(regular - PROGRAMS - data)}")
    for path, (mode, owner) in files.items():
        check(owner == "root/root", f"{path} owned by {owner}")
        if path in PROGRAMS:
            check(mode == "-rwxr-xr-x", f"{path} has mode {mode}")
        elif path in data:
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
    # The installed examples open and compute as the design window computes them.
    example = root / "usr/share/vx/examples/40m-7.1MHz-inches.ini"
    loaded = run([str(vxcalc), "load", "--recalc", str(example)], cwd=scratch, env=env)
    values = dict(line.split("=", 1) for line in loaded.stdout.splitlines() if "=" in line)
    for key in ("C", "XC", "NT", "CL", "AE"):
        check(values.get(key) == FIRST_DESIGN_VALUES[key],
              f"the installed example gave {key}={values.get(key)}, not {FIRST_DESIGN_VALUES[key]}")
    # The installed completion is the one the installed program makes, and bash reads it.
    made = run([str(vxcalc), "completion"], cwd=scratch, env=env)
    check(made.returncode == 0 and made.stdout == (root / COMPLETION).read_text(),
          "the installed bash completion is not what the installed vxcalc completion prints")
    check(run(["bash", "-n", str(root / COMPLETION)]).returncode == 0, "bash cannot read the installed completion")


def check_vx(root, scratch, version):
    # Without a display: --version prints and ends before any window would open.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="xcb", HOME=str(scratch))
    shown = run([str(root / "usr/bin/vx"), "--version"], cwd=scratch, env=env)
    check(shown.returncode == 0 and shown.stdout == f"vx {version}\n",
          f"installed vx --version exited {shown.returncode}: {shown.stdout!r} {shown.stderr!r}")


def check_debian_files(root, version):
    changelog = gzip.decompress((root / CHANGELOG).read_bytes()).decode()
    check(changelog.startswith(f"vx ({version}-{REVISION}) "),
          f"the changelog's newest entry is not of {version}-{REVISION}: {changelog.splitlines()[0]!r}")
    release = ElementTree.parse(root / METAINFO).getroot().find("releases/release")
    trailer = re.search(r"^ -- .+>  \w{3}, (\d{1,2} \w{3} \d{4}) ", changelog, re.M)
    if check(trailer and release is not None, "the changelog's newest entry has no date"):
        day = subprocess.run(["date", "-u", "-d", trailer.group(1), "+%Y-%m-%d"], capture_output=True, text=True)
        check(day.stdout.strip() == release.get("date"),
              f"the changelog's date {trailer.group(1)} is not the metainfo's release date {release.get('date')}")
    copyright = (root / "usr/share/doc/vx/copyright").read_text()
    check(copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
          "the copyright file is not machine-readable")
    check("License: GPL-3+" in copyright, "the copyright file does not name the GPL, version 3 or later")


def check_user_guide(root):
    guide = root / GUIDE
    page = guide.read_text()
    ids = set(re.findall(r'\bid="([^"]+)"', page))
    for target in re.findall(r'\bhref="#([^"]+)"', page):
        check(target in ids, f"the user guide links to #{target}, which it does not have")
    for picture in re.findall(r'\bsrc="([^"]+)"', page):
        check((guide.parent / picture).is_file(), f"the user guide shows {picture}, which is not installed")
    check("Where files go" in page, "the user guide does not say where the files go")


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


def show_man_page(root, name, scratch):
    page = scratch / f"{name}.1"
    page.write_bytes(gzip.decompress((root / f"usr/share/man/man1/{name}.1.gz").read_bytes()))
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_KEEP_FORMATTING="")
    return run(["man", "--warnings", "-l", str(page)], env=env)


def check_vx_man_page(root, version, scratch):
    shown = show_man_page(root, "vx", scratch)
    check(shown.returncode == 0 and shown.stderr == "", f"man -l vx.1: {shown.returncode} {shown.stderr}")
    check(re.search(r"^NAME\n\s+vx - ", shown.stdout, re.M), "the man page has no NAME line for vx")
    check(f"vx {version}" in shown.stdout, f"the vx man page does not give version {version}")
    check("--documents-folder" in shown.stdout, "the vx man page does not tell --documents-folder")


def check_man_page(root, source_dir, version, scratch):
    shown = show_man_page(root, "vxcalc", scratch)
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
        check_lintian(deb)
        check_control(deb, version)
        check_contents(deb, shipped_data(source_dir))
        root = scratch / "root"
        extracted = run(["dpkg", "-x", str(deb), str(root)])
        if extracted.returncode != 0:
            sys.exit(f"dpkg -x failed: {extracted.stderr}")
        check_vxcalc(root, scratch)
        check_vx(root, scratch, version)
        check_desktop_entry(root)
        check_metainfo(root, source_dir, version)
        check_debian_files(root, version)
        check_user_guide(root)
        check_man_page(root, source_dir, version, scratch)
        check_vx_man_page(root, version, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"{deb.name}: lintian, contents, dependencies, installed programs, desktop entry, metainfo, "
          "Debian's files, user guide and man pages as expected")


if __name__ == "__main__":
    main()
