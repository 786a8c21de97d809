#!/usr/bin/env python3
"""Check the message catalogues in po/ beyond what msgfmt --check looks at.

Usage: tools/check_po.py [po/ja.po ...]      (default: every po/*.po)

For each catalogue: every message is translated and none is fuzzy; each translation holds
exactly the placeholders {1} to {9} of its English form, as often as it does, and the same line
ends at its start and end; the program's own words (QK.CTL, EDIT:, CR LF, option names ...) stay
as they are; the usage line stays one line; and every line of the --help text, with its
placeholders filled in as the program fills them, fits 80 columns (a character of East Asian
width W or F takes two, and so does one of width A, which Japanese terminals often show double).
When msgfmt and msgcmp are on PATH, it also runs msgfmt --check and msgcmp against the template.
Exit status 0 when all is well, 1 with one line on standard error for each fault.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEMPLATE = ROOT / "po" / "replypad.pot"
HOSTS_SOURCE = ROOT / "src" / "writers" / "hosts.cpp"
COLUMNS = 80

# Words the user types or reads elsewhere as they stand: never translated.
LITERAL_WORDS = [
    "QK.CTL", "EDIT:", "EDITUTF8:ON", "EDITUTF8:", "PATH", "$VISUAL", "VISUAL", "$EDITOR",
    "EDITOR", "replypad", "--recover", "--dry-run", "--check", "--help", "--version", "-h", "-V",
    "-journal", ".CTL", "CR LF", "CR", "Shift JIS", "CP932", "UTF-8", "Ctrl-C", "ESC", "Enter",
    "ON", "OFF", "sensible-editor", "vi", "128+N",
]
PLACEHOLDER = re.compile(r"\{[1-9]\}")
ANY_BRACED_NUMBER = re.compile(r"\{[0-9]+\}")
USAGE_LINE_START = "usage: replypad {1} -f<position>"


def unquote(literal: str) -> str:
    """The text of one PO string literal, its C escapes resolved."""
    body = literal.strip()
    if len(body) < 2 or body[0] != '"' or body[-1] != '"':
        raise ValueError("not a string: " + literal)
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b",
               "f": "\f", "v": "\v"}
    out, i, body = [], 0, body[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(escapes.get(body[i + 1], "\\" + body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse_po(path: pathlib.Path):
    """The catalogue's entries (obsolete ones left out): dicts of msgid, msgstr, flags, line.
    Of a plural entry, msgstr is its first form."""
    entries, entry, field = [], None, None

    def finish():
        if entry is not None and "msgid" in entry:
            entry.setdefault("msgstr", entry.get("msgstr[0]", ""))
            entries.append(entry)

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#~"):
            continue
        if line.startswith('"'):
            entry[field] += unquote(line)
            continue
        keyword, _, rest = line.partition(" ")
        starts_entry = line.startswith("#") or keyword in ("msgctxt", "msgid")
        if starts_entry and (entry is None or any(k.startswith("msgstr") for k in entry)):
            finish()
            entry = {"flags": set(), "line": number}
        if line.startswith("#,"):
            entry["flags"].update(f.strip() for f in line[2:].split(","))
        if line.startswith("#"):
            continue
        field = keyword
        entry[field] = unquote(rest)
    finish()
    return entries


def columns(text: str) -> int:
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in text)


def help_facts():
    """{1} {2} {3} of the --help text as the program fills them: the host switches joined by
    "|" and by blanks, and the default profiles joined by ", " (see src/writers/hosts.cpp)."""
    rows = re.findall(r'\{\s*"([a-z]+)"\s*,\s*"([A-Z]+)"', HOSTS_SOURCE.read_text(encoding="utf-8"))
    if not rows:
        raise SystemExit(f"check_po: no host table found in {HOSTS_SOURCE}")
    switches = ["-" + name for name, _ in rows]
    return {"{1}": "|".join(switches), "{2}": " ".join(switches),
            "{3}": ", ".join(profile for _, profile in rows)}


def filled(form: str, facts) -> str:
    return PLACEHOLDER.sub(lambda m: facts.get(m.group(0), m.group(0)), form)


def literal_count(word: str, text: str) -> int:
    # A word counts only standing alone: "EDIT:" is not inside "EDITUTF8:", nor "vi" in "VISUAL".
    return len(re.findall(r"(?<![A-Za-z0-9_$.:-])" + re.escape(word) + r"(?![A-Za-z0-9_])", text))


def check_catalogue(path: pathlib.Path, facts):
    faults = []
    entries = [e for e in parse_po(path) if e.get("msgid")]
    if not entries:
        return [f"{path}: no messages"]
    for e in entries:
        where = f"{path}:{e['line']}"
        msgid, msgstr = e["msgid"], e.get("msgstr", "")
        first = msgid.splitlines()[0] if msgid else msgid
        if not msgstr:
            faults.append(f"{where}: untranslated: {first!r}")
            continue
        if "fuzzy" in e["flags"]:
            faults.append(f"{where}: fuzzy: {first!r}")
        if sorted(PLACEHOLDER.findall(msgid)) != sorted(PLACEHOLDER.findall(msgstr)):
            faults.append(f"{where}: placeholders {sorted(PLACEHOLDER.findall(msgstr))} differ "
                          f"from the English {sorted(PLACEHOLDER.findall(msgid))}: {first!r}")
        strays = set(ANY_BRACED_NUMBER.findall(msgstr)) - set(PLACEHOLDER.findall(msgstr))
        if strays:
            faults.append(f"{where}: {sorted(strays)} is no placeholder: {first!r}")
        for end, name in ((0, "start"), (-1, "end")):
            if (msgid[end] == "\n") != (msgstr[end] == "\n"):
                faults.append(f"{where}: the line ends at the {name} differ: {first!r}")
        if "\t" in msgstr:
            faults.append(f"{where}: a tab in the translation: {first!r}")
        for word in LITERAL_WORDS:
            wanted, found = literal_count(word, msgid), literal_count(word, msgstr)
            if wanted and found < wanted:
                faults.append(f"{where}: {word!r} {wanted} times in the English, {found} in the "
                              f"translation: {first!r}")
        if msgid.startswith(USAGE_LINE_START) and msgid.count("\n") == 1:
            if msgstr.count("\n") != 1:
                faults.append(f"{where}: the usage line is not one line")
        if msgid.startswith(USAGE_LINE_START) and msgid.count("\n") > 1:
            for form, which in ((msgid, "English"), (msgstr, "translation")):
                for number, text in enumerate(filled(form, facts).split("\n"), 1):
                    if columns(text) > COLUMNS:
                        faults.append(f"{where}: --help line {number} of the {which} takes "
                                      f"{columns(text)} columns: {text!r}")
    if not any(e["msgid"].startswith(USAGE_LINE_START) and e["msgid"].count("\n") > 1
               for e in entries):
        faults.append(f"{path}: no --help text found")
    return faults


def run_gettext_tools(path: pathlib.Path):
    faults = []
    if shutil.which("msgfmt"):
        done = subprocess.run(["msgfmt", "--check", "--statistics", "-o", "/dev/null", str(path)],
                              capture_output=True, text=True)
        report = done.stderr.strip()
        print(f"{path}: {report}")
        if done.returncode != 0 or "untranslated" in report or "fuzzy" in report:
            faults.append(f"{path}: msgfmt --check: {report}")
    else:
        print("check_po: msgfmt not found; its check skipped", file=sys.stderr)
    if shutil.which("msgcmp"):
        done = subprocess.run(["msgcmp", str(path), str(TEMPLATE)], capture_output=True, text=True)
        if done.returncode != 0:
            faults.append(f"{path}: msgcmp against {TEMPLATE.name}: {done.stderr.strip()}")
    else:
        print("check_po: msgcmp not found; its check skipped", file=sys.stderr)
    return faults


def main(argv):
    paths = [pathlib.Path(a) for a in argv] or sorted((ROOT / "po").glob("*.po"))
    if not paths:
        print("check_po: no catalogue to check", file=sys.stderr)
        return 1
    facts = help_facts()
    faults = []
    for path in paths:
        faults += check_catalogue(path, facts)
        faults += run_gettext_tools(path)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
