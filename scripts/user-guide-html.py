#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The user guide as one HTML page, as the program installs it and F1 opens it.

    user-guide-html.py GUIDE.md OUT.html

Pictures are looked for under screenshots/ beside the page (the build copies docs/screenshots
there); links to files that are not installed with the guide keep their text only, and links
within the page go to the headings' own ids. Needs python3-markdown."""
import html
import re
import sys
from pathlib import Path

import markdown

STYLE = """
body { font-family: "Liberation Sans", Arial, sans-serif; max-width: 56em; margin: 2em auto;
       padding: 0 1em; line-height: 1.45; color: #1a1a1a; }
h1, h2, h3 { color: #000080; }
code, pre { font-family: "Liberation Mono", monospace; background: #f3f3f3; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.5em; text-align: left; vertical-align: top; }
img { max-width: 100%; border: 1px solid #ccc; }
"""


def installed_target(target):
    """Where a link or picture of the guide points once installed; None when nowhere."""
    if re.match(r"^[a-z]+:", target) or target.startswith("#"):
        return target
    name = target.split("#", 1)[0].split("/")[-1]
    if name.endswith((".png", ".svg")):
        return "screenshots/" + name
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    text = source.read_text(encoding="utf-8")
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "VX")

    def picture(match):
        target = installed_target(match.group(2))
        return f"![{match.group(1)}]({target})" if target else match.group(1)

    def link(match):
        target = installed_target(match.group(2))
        return f"[{match.group(1)}]({target})" if target else match.group(1)

    text = re.sub(r"!\[([^\]]*)\]\(([^)\s]+)\)", picture, text)
    text = re.sub(r"(?<!!)\[([^\]]+)\]\(([^)\s]+)\)", link, text)
    body = markdown.markdown(text, extensions=["tables", "toc", "fenced_code", "sane_lists"],
                             output_format="html")
    page = (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")
    out.parent.mkdir(parents=True, exist_ok=True)
    partial = out.with_name(out.name + ".part")
    partial.write_text(page, encoding="utf-8")
    partial.replace(out)


if __name__ == "__main__":
    main()
