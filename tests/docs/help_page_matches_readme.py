#!/usr/bin/env python3
"""The help page says what the user guide says, and stands on its own.

Every row of the user guide's settings, interface and troubleshooting tables must stand, as
text, in the help page; so must the guide's sentences on where the maker's library goes, by
bitness. Both name the driver as the Chooser shows it; the help page names its own installed
paths, which the "no web browser" message points to, and no file that is not installed next
to it (it is all the user has on the computer).
    help_page_matches_readme.py docs/user-guide.md setup/PEXTOR_ASCOM.htm
"""
import html
import re
import sys

TABLES = ("## The settings", "## The driver's interface", "## When connecting fails")
# The guide's install part, from the sentence that starts here to the one that ends here.
LIBRARY_FOLDERS = ("The driver looks for", "needs the 32-bit library.")
# What the installer puts next to the help page, and the installer itself.
INSTALLED_FILES = {"PEXTOR_ASCOM.dll", "PEXTOR_ASCOM.htm", "PEXTOR_Focuser_Setup.exe",
                   "PellanvordPEXTOR_DLL.dll", "uninstall.exe"}
FILE_NAME = re.compile(r"[\w.-]+\.(?:dll|exe|htm|html|md|txt|pdf|chm)\b", re.IGNORECASE)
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


def section(guide, heading):
    start = re.search(rf"^{re.escape(heading)}$", guide, re.MULTILINE)
    return guide[start.end():].split("\n#", 1)[0] if start else ""


def library_folders(guide):
    """The guide's sentences on the folders the driver searches for the maker's library."""
    text = markdown_text(section(guide, "## Installing"))
    first, last = LIBRARY_FOLDERS
    start = text.find(first)
    end = text.find(last, start)
    return text[start:end + len(last)] if start >= 0 and end >= 0 else ""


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
    folders = library_folders(guide)
    if not folders or "SysWOW64" not in folders:
        missing.append("the user guide's Installing part does not say where the library goes")
    elif folders not in page:
        missing.append(f"the help page does not say where the library goes: {folders}")
    if "README" in page:
        missing.append("the help page sends the reader to a README, which is not installed")
    missing += [f"the help page names {name}, which is not installed"
                for name in sorted(set(FILE_NAME.findall(page)) - INSTALLED_FILES)]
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
