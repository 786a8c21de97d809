#!/usr/bin/env python3
"""Writes the seed corpora fuzz/corpus/<target>/ from the end-to-end fixtures.

Each case directory under tests/e2e/cases/, merged over its defaults as the end-to-end test runs
it, gives its QK.CTL, profile, title file, article, PAD file and journal, put together in the
input form of the target (see fuzz/fuzz_input.hpp: single bytes, then fields of a two-byte
little-endian length and their bytes, then the rest). The date and time pictures have no fixture,
so their seeds are made here, and so are journals as a run writes them.

Seeds are named e2e-<case> or made-<what>; rerunning replaces those and keeps every other file,
such as the input of a finding added by hand. With --reduce BUILD_DIR (the fuzz preset's
build-fuzz/), only the fixture seeds that add coverage to the target are kept (libFuzzer's
-merge).
"""

import argparse
import hashlib
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import e2e_case  # noqa: E402  (the fixtures' merge, shared with the end-to-end test)
CASES = ROOT / "tests" / "e2e" / "cases"
CORPUS = ROOT / "fuzz" / "corpus"

# The hosts in the order of the program's host table, which the writer target indexes.
HOSTS = list(e2e_case.HOSTS)
PAD_EXISTS, TITLE_FILE_EXISTS, NO_KEY = 1, 2, 8


def field(data: bytes) -> bytes:
    return struct.pack("<H", len(data)) + data[:0xFFFF]


def find_any_case(directory: pathlib.Path, name: str):
    """The file `name` in `directory`, its exact name first, as replypad looks for it."""
    exact = directory / name
    if exact.is_file():
        return exact
    if directory.is_dir():
        for entry in sorted(directory.iterdir()):
            if entry.is_file() and entry.name.lower() == name.lower():
                return entry
    return None


def merged_cases():
    """Each case as the end-to-end test runs it, written out for as long as it is read."""
    with tempfile.TemporaryDirectory() as temp:
        for path in sorted(p for p in CASES.iterdir() if p.is_dir()):
            merged = pathlib.Path(temp, path.name)
            e2e_case.write_files(merged, e2e_case.merged_case(path))
            if (merged / "work").is_dir():
                yield merged


class Case:
    def __init__(self, path: pathlib.Path):
        self.name = path.name
        self.work = path / "work"
        args_file = path / "args"
        self.args = args_file.read_text(encoding="utf-8", errors="surrogateescape").splitlines()
        keys_file = path / "keys"
        self.keys = keys_file.read_bytes() if keys_file.exists() else b""
        path_file = path / "path"
        self.dirs = [self.work]
        if path_file.exists():
            self.dirs += [self.work / d for d in path_file.read_text().split(":") if d]

        self.host = None
        self.position = b""
        self.profile_name = None
        paths = []
        for arg in self.args:
            lower = arg.lower()
            if lower[:4] in ("-" + h for h in HOSTS):
                self.host = lower[1:4]
            elif lower.startswith("-f"):
                self.position = arg[2:].encode("utf-8", "surrogateescape")
            elif lower.startswith("-c"):
                self.profile_name = arg[2:]
            else:
                paths.append(arg)
        self.article = paths[0] if paths else None
        self.pad = paths[-1] if len(paths) > 1 else None

    def find(self, name: str):
        for directory in self.dirs:
            found = find_any_case(directory, name)
            if found:
                return found
        return None

    def read(self, name):
        found = self.find(name) if name else None
        return found.read_bytes() if found else None

    def control(self):
        return self.read("QK.CTL")

    def profile(self):
        if not self.host:
            return None
        return self.read((self.profile_name or "QK" + self.host.upper()) + ".CTL")

    def title_file_name(self) -> str:
        """WFILEB: after the first WTITLE:3 of QK.CTL, else wnif.dat."""
        control = self.control() or b""
        waiting, name = True, None
        for line in control.removeprefix(b"\xef\xbb\xbf").split(b"\n"):
            line = line.rstrip(b"\r")
            if waiting and line.startswith(b"WTITLE:") and line[7:8] == b"3":
                waiting = False
            elif not waiting and name is None and line.startswith(b"WFILEB:"):
                name = line[7:].decode("latin-1")
        return name or "wnif.dat"

    def writer_input(self):
        article = self.read(self.article)
        profile = self.profile()
        if self.host is None or article is None:
            return None
        keys = self.keys
        # A batch profile asks for its confirmation before the writer runs.
        if profile and any(line.upper().startswith(b"IKATU:ON") for line in profile.splitlines()):
            keys = keys[1:]
        flags = 0 if keys else NO_KEY
        pad = self.read(self.pad)
        if pad is not None:
            flags |= PAD_EXISTS
        title = self.read(self.title_file_name()) if self.host == "nif" else None
        if title is not None:
            flags |= TITLE_FILE_EXISTS
        return (bytes([HOSTS.index(self.host), flags]) + field(keys[:1]) + field(self.position)
                + field(profile or b"") + field(title or b"") + field(pad or b"") + article)


def profile_macro_lines(profile: bytes):
    return [line.rstrip(b"\r") for line in profile.split(b"\n") if b"*" in line]


def made_calendar_seeds():
    """Pictures of every token, on the pinned test day and on the first days of the eras."""
    sjis = lambda text: text.encode("cp932")
    days = [(2026, 12, 20), (1868, 7, 8), (1912, 7, 29), (1912, 7, 30), (1926, 12, 25),
            (1926, 12, 26), (1989, 1, 7), (1989, 1, 8), (2019, 4, 30), (2019, 5, 1), (2024, 2, 29),
            (1, 1, 1), (0, 0, 0)]
    pictures = [
        (b"JJJJYY.MM.DD", b"gggghh:mm:ss"),
        (sjis("JJJJYY年MM月DD日"), sjis("gggghh時mm分ss秒")),
        (b"YYYY/MM/DD", b"hh:mm:ss"),
        (b"jjYY_CC_MM_DD", b"gghhmmss"),
        (sjis("JJYY年jYY"), sjis("gghh_mm")),
    ]
    times = [(14, 7, 9), (0, 0, 0), (12, 0, 0), (23, 59, 59), (-1, 60, 99)]
    seeds = {}
    for i, (year, month, day) in enumerate(days):
        date_picture, time_picture = pictures[i % len(pictures)]
        hour, minute, second = times[i % len(times)]
        seeds[f"made-{year:04}-{month:02}-{day:02}"] = (
            bytes([1]) + struct.pack("<H", year) + bytes([month, day])
            + struct.pack("bbb", hour, minute, second) + field(date_picture) + time_picture)
    return seeds


def journal_text(identity: bytes, path: bytes, size: int, ctrl_z: bool, created: bool,
                 rewrite_at=None, former=b"") -> bytes:
    """A journal as a run writes it: its lines, then the CRC-32 of them; a rewrite's former bytes
    (from `rewrite_at` to `size`) after them, counted and checked in a line of their own."""
    escaped = b"".join(b"%%%02X" % c if c < 0x20 or c in (0x25, 0x7F) else bytes([c])
                       for c in path)
    yes_no = lambda flag: b"yes" if flag else b"no"
    body = (b"replypad journal 2\nfile " + identity + b"\npath " + escaped + b"\nsize "
            + str(size).encode() + b"\nctrl-z " + yes_no(ctrl_z) + b"\ncreated " + yes_no(created)
            + b"\n")
    if rewrite_at is not None:
        body += b"rewrite %d %d %08x\n" % (rewrite_at, len(former), zlib.crc32(former))
    return body + b"check %08x\n" % zlib.crc32(body) + (former if rewrite_at is not None else b"")


def made_journal_seeds():
    """Journals as runs write them, one with its check line wrong (put right by the target), and
    one made of fields (see fuzz/journal.cpp for the first byte)."""
    appended = journal_text(b"0000abcd0000ef01:7:1766235600.123456789", b"/home/u/reply.pad", 120,
                            True, False)
    created = journal_text(b"fs:1234567:-", b"/p", 0, False, True)
    odd_path = journal_text(b"fs:42:-", b"/a b/%20\nodd\x7f\x82\xa0.pad", 2**64 - 1, True, False)
    unchecked = created[:created.rfind(b"check ")] + b"check 00000000\n"
    former = b"old\r\n\x82\xa0\x1a\ncheck 00000000\n"
    rewrite = journal_text(b"fs:9:-", b"/home/u/reply.pad", 100 + len(former), False, False, 100,
                           former)
    size = 4096  # four 16-bit pieces, the highest first, each low byte first
    fields = (bytes([2]) + field(b"0000abcd0000ef01:7:1766235600.123456789")
              + field(b"/home/u/%reply\t.pad")
              + struct.pack("<4H", *(size >> shift & 0xFFFF for shift in (48, 32, 16, 0)))
              + bytes([3]))
    return {"made-appended": bytes([0]) + appended, "made-created": bytes([0]) + created,
            "made-odd-path": bytes([0]) + odd_path, "made-unchecked": bytes([1]) + unchecked,
            "made-fields": fields, "made-rewrite": bytes([0]) + rewrite,
            "made-rewrite-unfinished": bytes([0]) + rewrite[:-3]}


def line_macro_seed(line: bytes) -> bytes:
    # The pinned clock, 2026-12-20 14:07:09, as reading_from() in line_macros.cpp maps the bytes.
    clock = bytes([1]) + struct.pack("<H", 2026) + bytes([11, 19, 14, 7, 9])
    return clock + field(b"123") + field(b"SENDER01") + bytes([len(line) // 2]) + line


def collect():
    corpora = {name: {} for name in ("calendar", "control_lines", "control_text", "host_profile",
                                     "journal", "line_macros", "nif_header", "quoted_lines",
                                     "title_file", "writer")}
    for path in merged_cases():
        case = Case(path)
        seed = f"e2e-{case.name}"
        control = case.control()
        if control is not None:
            corpora["control_lines"][seed] = control
            corpora["control_text"][seed + "-qk"] = control
        profile = case.profile()
        if profile is not None:
            corpora["host_profile"][seed] = profile
            corpora["control_text"][seed + "-profile"] = profile
            for n, line in enumerate(profile_macro_lines(profile)):
                corpora["line_macros"][f"{seed}-{n}"] = line_macro_seed(line)
        article = case.read(case.article) if case.article else None
        if article is not None:
            # Ending there, pieces of 255 bytes, a room of 4096, the mark "> ".
            corpora["quoted_lines"][seed] = (bytes([1]) + struct.pack("<HH", 255, 4096)
                                             + field(b"> ") + article)
        if case.host == "nif":
            if article is not None:
                corpora["nif_header"][seed] = article
            title = case.read(case.title_file_name())
            if title is not None:
                corpora["title_file"][seed] = field(case.position) + title
                corpora["control_text"][seed + "-titles"] = title
        writer = case.writer_input()
        if writer is not None:
            corpora["writer"][seed] = writer
        journal = case.read(case.pad + "-journal") if case.pad else None
        if journal is not None:
            corpora["journal"][seed] = bytes([0]) + journal
    corpora["calendar"].update(made_calendar_seeds())
    corpora["journal"].update(made_journal_seeds())
    # Many cases share a file: one seed of each content is enough.
    for seeds in corpora.values():
        seen = set()
        for name in sorted(seeds):
            if seeds[name] in seen:
                del seeds[name]
            else:
                seen.add(seeds[name])
    return corpora


def reduce(target: str, seeds: dict, build: pathlib.Path) -> dict:
    """The seeds that libFuzzer's merge keeps: it names what it keeps by the SHA-1 of the bytes.
    The made seeds are few and chosen by hand: they stay."""
    binary = build / "fuzz" / f"fuzz_{target}"
    if not binary.exists():
        sys.exit(f"{binary} is missing: build the fuzz preset first")
    with tempfile.TemporaryDirectory() as tmp:
        given, kept = pathlib.Path(tmp, "given"), pathlib.Path(tmp, "kept")
        given.mkdir()
        kept.mkdir()
        for name, data in seeds.items():
            (given / name).write_bytes(data)
        subprocess.run([str(binary), "-merge=1", str(kept), str(given)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        hashes = {p.name for p in kept.iterdir()}
    return {n: d for n, d in seeds.items()
            if n.startswith("made-") or hashlib.sha1(d).hexdigest() in hashes}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reduce", metavar="BUILD_DIR", type=pathlib.Path,
                        help="keep only the seeds that add coverage (the fuzz preset's build dir)")
    options = parser.parse_args()
    for target, seeds in collect().items():
        if options.reduce:
            seeds = reduce(target, seeds, options.reduce)
        directory = CORPUS / target
        directory.mkdir(parents=True, exist_ok=True)
        for old in directory.iterdir():
            if old.name.startswith(("e2e-", "made-")):
                old.unlink()
        for name, data in seeds.items():
            (directory / name).write_bytes(data)
        total = sum(len(d) for d in seeds.values())
        print(f"{target}: {len(seeds)} seeds, {total} bytes")


if __name__ == "__main__":
    main()
