#!/usr/bin/env python3
"""The help page says what the user guide says.

Every row of the user guide's settings, interface and troubleshooting tables must stand, as
text, in the help page; both name the driver as the Chooser shows it; the help page names
its own installed paths, which the "no web browser" message points to.
    help_page_matches_readme.py docs/user-guide.md setup/PEXTOR_ASCOM.htm
"""
import html
import re
import sys

TABLES = ("## The settings", "## The driver's interface", "## When connecting fails")
PRODUCT = "Pellanvord PEXTOR Focus Motor Controller"
PAGE_PATHS = (
    r"C:\Program Files (x86)\Pellanvord PEXTOR Focuser\PEXTOR_ASCOM.htm",
    r"C:\Program Files\Pellanvord PEXTOR Focuser\PEXTOR_ASCOM.htm",
)


def plain(text):
    return " ".join(text.split())


def markdown_text(cell):
    cell = cell.replace("\\|", "|")
    return plain(re.sub(r"[*`]", "", cell))


def page_text(page):
    text = re.sub(r"<[^>]+>", "", page)
    return plain(html.unescape(text).replace("\u201c", '"').replace("\u201d", '"'))


def table_cells(guide, heading):
    start = re.search(rf"^{re.escape(heading)}$", guide, re.MULTILINE)
    if not start:
        return []
    section = guide[start.end():].split("\n#", 1)[0]
    cells = []
    for line in section.splitlines():
        if not line.startswith("|") or re.match(r"^\|[-|: ]+\|$", line):
            continue
        cells += [markdown_text(c) for c in re.split(r"(?<!\\)\|", line.strip("|"))]
    return cells[2:]  # after the header row


def main(guide_path, page_path):
    guide = open(guide_path, encoding="utf-8").read()
    page = page_text(open(page_path, encoding="utf-8").read())
    missing = []
    for heading in TABLES:
        cells = table_cells(guide, heading)
        if not cells:
            missing.append(f"the user guide has no table under {heading}")
        missing += [f"{heading}: {c}" for c in cells if c not in page]
    for needed in (PRODUCT, "Run motor test", "PEXTOR Focuser Setup") + PAGE_PATHS:
        if needed not in page:
            missing.append(f"the help page does not say: {needed}")
    if PRODUCT not in guide:
        missing.append(f"the user guide does not say: {PRODUCT}")
    # The driver has no built-in defaults; the dialog only starts from first values.
    if re.search(r"\bdefault\b", page):
        missing.append("the help page speaks of defaults")
    for line in missing:
        print("MISSING", line)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
