#!/usr/bin/env python3
"""Writes, expands and refreshes the end-to-end cases of tests/e2e/cases/.

A case holds only what differs from its defaults. Beneath it lie tests/e2e/defaults/common/ and
then the layer of its host switch in `args` (defaults/rtb/ for -rtb, ...; none: common only);
each file replaces the one of the same relative path beneath it. `without` lists, one a line,
default files the case does not have (`editor`: no editor may start; `stdout`: no console bytes).
tests/support/fixture_files.cpp merges in the same way for the tests; fuzz/make_corpus.py imports
merged_case().

  expand CASE DIR        the merged case, as the test runs it, into DIR
  store DIR CASE         the other way: CASE from a merged case in DIR, holding what differs
  new NAME [options] -- ARGS...
                         a new case: runs the pinned program and records what it did
  refresh CASE...        reruns the cases and rewrites what they record of the program's output
                         (stdout, stderr, status, editor, expected/), printing what changed;
                         for a reviewed change of those bytes, never to make a suite pass

Running needs POSIX (the recording editors are shell scripts) and the pinned program,
build/tests/replypad_pinned (cmake --build --preset default), or --program.
"""

import argparse
import codecs
import difflib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
E2E = ROOT / "tests" / "e2e"
CASES = E2E / "cases"
DEFAULTS = E2E / "defaults"
PINNED = ROOT / "build" / "tests" / "replypad_pinned"


def host_table() -> tuple:
    """The hosts' names, from the program's host table (src/writers/hosts.cpp)."""
    table = (ROOT / "src" / "writers" / "hosts.cpp").read_text(encoding="utf-8")
    names = tuple(re.findall(r'^\s*\{"([a-z]+)", "QK', table, re.MULTILINE))
    if not names:
        raise SystemExit("no host rows found in src/writers/hosts.cpp")
    return names


HOSTS = host_table()
WITHOUT = "without"
# What a case records of the run; the rest is what the run is given.
OUTCOMES = ("stdout", "stderr", "status", "editor")
EXPECTED = "expected/"

# The recording editor that e2e_test.cpp's install_recording_editors installs.
EDITOR_SCRIPT = (ROOT / "tests" / "e2e" / "recording_editor.sh").read_text()


class CaseError(Exception):
    pass


def recorded(name: str) -> bool:
    """Whether a case's file records the run (refresh rewrites those) rather than gives it."""
    return name in OUTCOMES or name.startswith(EXPECTED)


def lines_of(data: bytes) -> list:
    """The lines as std::getline gives them: split at LF, a last line without one counts."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return lines


def files_below(root: pathlib.Path) -> dict:
    """Every regular file under root by its relative path with "/", and its bytes."""
    files = {}
    if root.is_dir():
        for path in sorted(root.rglob("*")):
            if path.is_file() and not path.is_symlink():
                files[path.relative_to(root).as_posix()] = path.read_bytes()
    return files


def host_of(args: bytes):
    """The host the program runs as: the last switch whose four characters, in any letter case,
    name one; None without a host switch."""
    host = None
    for arg in lines_of(args):
        for name in HOSTS:
            if arg[:4].lower() == b"-" + name.encode():
                host = name
    return host


def defaults_of(own: dict) -> dict:
    """The merged default files beneath a case of these files."""
    merged = files_below(DEFAULTS / "common")
    host = host_of(own.get("args", b""))
    if host:
        merged.update(files_below(DEFAULTS / host))
    return merged


def merge(own: dict) -> dict:
    """What the test runs: the defaults, less what `without` lists, under the case's files."""
    merged = defaults_of(own)
    for line in lines_of(own.get(WITHOUT, b"")):
        name = os.fsdecode(line)
        if name not in merged:
            raise CaseError(f"'without' names {name!r}, which no default holds")
        if name in own:
            raise CaseError(f"'without' names {name!r}, which the case holds itself")
        del merged[name]
    merged.update((name, data) for name, data in own.items() if name != WITHOUT)
    return merged


def case_dir(name) -> pathlib.Path:
    """A case given by its name or its directory."""
    path = pathlib.Path(name)
    return path if path.is_dir() else CASES / name


def merged_case(directory: pathlib.Path) -> dict:
    return merge(files_below(directory))


def stored(full: dict) -> dict:
    """The files of a case that merges to `full`: those that differ from the defaults, and
    `without` for the defaults it lacks."""
    if WITHOUT in full:
        raise CaseError(f"a merged case cannot hold {WITHOUT!r}")
    defaults = defaults_of(full)
    own = {name: data for name, data in full.items() if defaults.get(name) != data}
    lacking = sorted(name for name in defaults if name not in full)
    if lacking:
        own[WITHOUT] = b"".join(os.fsencode(name) + b"\n" for name in lacking)
    return own


def write_files(directory: pathlib.Path, files: dict):
    """Exactly these files in directory, byte for byte; whatever else it held goes."""
    if directory.exists():
        shutil.rmtree(directory)
    directory.mkdir(parents=True)
    for name, data in files.items():
        path = directory / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def write_case(directory: pathlib.Path, full: dict):
    own = stored(full)
    if merge(own) != full:
        raise CaseError(f"{directory.name}: the stored case would not merge back")
    write_files(directory, own)


def below(files: dict, prefix: str) -> dict:
    return {name[len(prefix):]: data for name, data in files.items() if name.startswith(prefix)}


def editor_names() -> list:
    """The names the test installs recording editors under (kEditors in e2e_test.cpp)."""
    source = (E2E / "e2e_test.cpp").read_text(encoding="utf-8")
    table = re.search(r"kEditors\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not table:
        raise CaseError("kEditors is missing from tests/e2e/e2e_test.cpp")
    return re.findall(r'"([^"]+)"', table.group(1))


def run(full: dict, program: pathlib.Path) -> dict:
    """Runs the case as e2e_test does and returns what it records: the outcome files, and
    expected/ for each file that the run changed or made."""
    if not program.is_file():
        raise CaseError(f"{program} is missing: cmake --build --preset default, or --program")
    with tempfile.TemporaryDirectory(prefix="replypad-case-") as temp:
        temp = pathlib.Path(temp)
        run_dir, bin_dir, log = temp / "run", temp / "bin", temp / "editor.log"
        work = below(full, "work/")
        write_files(run_dir, work)
        bin_dir.mkdir()
        for name in editor_names():
            (bin_dir / name).write_text(EDITOR_SCRIPT)
            (bin_dir / name).chmod(0o744)

        path = [os.fsencode(run_dir) + b"/" + d for d in lines_of(full.get("path", b""))]
        path.append(os.fsencode(bin_dir))
        env = {b"PATH": b":".join(path) + b":/usr/local/bin:/usr/bin:/bin", b"TZ": b"UTC",
               b"LC_ALL": b"C"}
        for name in (b"ASAN_OPTIONS", b"UBSAN_OPTIONS", b"LSAN_OPTIONS"):
            if name in os.environb:
                env[name] = os.environb[name]
        env[b"REPLYPAD_EDITOR_LOG"] = os.fsencode(log)
        for setting in lines_of(full.get("env", b"")):
            name, equals, value = setting.partition(b"=")
            env[name] = value if equals else setting

        limit = None
        if "fsize" in full:
            import resource  # POSIX only, as is RLIMIT_FSIZE in the test

            size = int(full["fsize"])
            limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
        argv = [os.fsencode(program.resolve())] + lines_of(full.get("args", b""))
        try:
            done = subprocess.run(argv, cwd=run_dir, env=env, input=full.get("keys", b""),
                                  capture_output=True, preexec_fn=limit, timeout=60)
        except subprocess.TimeoutExpired:
            raise CaseError("the program ran for a minute without ending") from None

        outcome = {}
        if done.stdout:
            outcome["stdout"] = done.stdout
        if done.stderr:
            outcome["stderr"] = done.stderr
        status = done.returncode if done.returncode >= 0 else -1
        if status:
            outcome["status"] = b"%d\n" % status
        if log.exists():
            outcome["editor"] = log.read_bytes()
        after = files_below(run_dir)
        for name in work:
            if name not in after:
                raise CaseError(f"the run removed work/{name}, which a case cannot state")
        outcome.update((EXPECTED + name, data) for name, data in after.items()
                       if work.get(name) != data)
        return outcome


def status_of(data) -> int:
    return int(data) if data and data.strip() else 0


def with_outcome(full: dict, outcome: dict) -> dict:
    """`full` recording `outcome`; what means the same as before stays as it was written, so
    that a refresh changes only what the program changed."""
    new = {name: data for name, data in full.items() if not recorded(name)}
    for name in ("stdout", "stderr"):
        keep = full.get(name, b"") == outcome.get(name, b"")
        data = full.get(name) if keep else outcome.get(name)
        if data is not None:
            new[name] = data
    keep = status_of(full.get("status")) == status_of(outcome.get("status"))
    status = full.get("status") if keep else outcome.get("status")
    if status is not None:
        new["status"] = status
    if "editor" in outcome:
        new["editor"] = outcome["editor"]
    # What the test expects after the run: the work files under those of expected/.
    work = below(full, "work/")
    before = {**work, **below(full, EXPECTED)}
    after = {**work, **below(outcome, EXPECTED)}
    for name, data in after.items():
        if before.get(name) == data:
            if EXPECTED + name in full:
                new[EXPECTED + name] = full[EXPECTED + name]
        else:
            new[EXPECTED + name] = data
    return new


def readable(data: bytes) -> list:
    """Lines for a person: Shift JIS shown as text, control bytes and CR as escapes."""
    text = data.decode("cp932", errors="backslashreplace")
    shown = "".join(c if c == "\n" or (" " <= c and c != "\x7f") else
                    "\\r" if c == "\r" else "\\x%02x" % ord(c) for c in text)
    return shown.splitlines(keepends=True)


def changes(old: dict, new: dict) -> list:
    """What differs in what the case records, as a unified diff of each file."""
    report = []
    for name in sorted(set(old) | set(new)):
        if not recorded(name) or old.get(name) == new.get(name):
            continue
        before = readable(old[name]) if name in old else []
        after = readable(new[name]) if name in new else []
        state = "added" if name not in old else "removed" if name not in new else "changed"
        report.append(f"  {name}: {state}\n")
        for line in difflib.unified_diff(before, after, "before", "after", lineterm="\n", n=1):
            report.append("    " + (line if line.endswith("\n") else line + "\n"))
    return report


def expand_command(options):
    directory = case_dir(options.case)
    if not directory.is_dir():
        raise CaseError(f"no case {options.case}")
    target = pathlib.Path(options.dir)
    if target.exists() and any(target.iterdir()):
        raise CaseError(f"{target} is not empty")
    write_files(target, merged_case(directory))


def store_command(options):
    source = pathlib.Path(options.dir)
    if not source.is_dir():
        raise CaseError(f"no directory {source}")
    directory = case_dir(options.case)
    write_case(directory, files_below(source))


def new_command(options):
    if not re.fullmatch(r"[a-z0-9_]+", options.name):
        raise CaseError(f"{options.name!r}: a case's name is snake_case, as the test's name")
    directory = CASES / options.name
    if directory.exists():
        raise CaseError(f"{directory} exists: refresh it, or choose another name")
    args = b"".join(os.fsencode(arg) + b"\n" for arg in options.args)
    full = {name: data for name, data in defaults_of({"args": args}).items()
            if not recorded(name)}
    full["args"] = args
    for name in options.without:
        if name not in full:
            raise CaseError(f"--without {name}: no default gives the run that file")
        del full[name]
    if options.keys is not None:
        keys = codecs.escape_decode(options.keys.encode())[0]
        full.pop("keys", None)
        if keys:
            full["keys"] = keys
    for setting, name in ((options.env, "env"), (options.path, "path")):
        if setting:
            full[name] = b"".join(os.fsencode(line) + b"\n" for line in setting)
    if options.fsize is not None:
        full["fsize"] = str(options.fsize).encode()
    if options.work_from:
        source = pathlib.Path(options.work_from)
        if not source.is_dir():
            raise CaseError(f"no directory {source}")
        full.update(("work/" + name, data) for name, data in files_below(source).items())
    full = with_outcome(full, run(full, options.program))
    write_case(directory, full)
    # What it records, against what its defaults would have said.
    print(f"{options.name}: " + ", ".join(sorted(stored(full))))
    sys.stdout.write("".join(changes(defaults_of(full), full)))


def refresh_command(options):
    for name in options.cases:
        directory = case_dir(name)
        if not directory.is_dir():
            raise CaseError(f"no case {name}")
        own = files_below(directory)
        full = merge(own)
        new = with_outcome(full, run(full, options.program))
        report = changes(full, new)
        if not report:
            print(f"{directory.name}: unchanged")
            continue
        # The given files stay as they are; only what the case records is written anew.
        renewed = stored(new)
        kept = {n: d for n, d in own.items() if not recorded(n) and n != WITHOUT}
        kept.update((n, d) for n, d in renewed.items() if recorded(n))
        lacking = [line for line in lines_of(own.get(WITHOUT, b""))
                   if not recorded(os.fsdecode(line))]
        lacking += [line for line in lines_of(renewed.get(WITHOUT, b""))
                    if recorded(os.fsdecode(line))]
        if lacking:
            kept[WITHOUT] = b"".join(line + b"\n" for line in sorted(lacking))
        if merge(kept) != new:
            raise CaseError(f"{directory.name}: the refreshed case would not merge back")
        write_files(directory, kept)
        print(f"{directory.name}:")
        sys.stdout.write("".join(report))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="\n".join(__doc__.splitlines()[2:]))
    commands = parser.add_subparsers(dest="command", required=True)

    expand = commands.add_parser("expand", help="write the merged case into DIR")
    expand.add_argument("case", help="a case's name or directory")
    expand.add_argument("dir", help="a new or empty directory")
    expand.set_defaults(handle=expand_command)

    store = commands.add_parser("store", help="write CASE from a merged case in DIR")
    store.add_argument("dir", help="a merged case, as expand writes one")
    store.add_argument("case", help="a case's name or directory (replaced)")
    store.set_defaults(handle=store_command)

    new = commands.add_parser("new", help="record a new case from a run of the program",
                              usage="%(prog)s NAME [options] -- ARGS...")
    new.add_argument("name", help="the case's directory name under tests/e2e/cases/")
    new.add_argument("--keys", help="standard input, with escapes such as \\r and \\x1b "
                                    "(default: the defaults' keys, Enter; '': none)")
    new.add_argument("--work-from", metavar="DIR",
                     help="files put into the run directory over the defaults' work/ files")
    new.add_argument("--without", metavar="PATH", action="append", default=[],
                     help="a default file the run does not get, such as work/reply.pad")
    new.add_argument("--env", metavar="NAME=VALUE", action="append", default=[],
                     help="added to the environment")
    new.add_argument("--path", metavar="DIR", action="append", default=[],
                     help="a directory of work/ put on PATH")
    new.add_argument("--fsize", type=int, help="a file-size limit in bytes")
    new.add_argument("--program", type=pathlib.Path, default=PINNED)
    new.set_defaults(handle=new_command)

    refresh = commands.add_parser("refresh", help="rerun cases and rewrite what they record")
    refresh.add_argument("cases", nargs="+", metavar="case")
    refresh.add_argument("--program", type=pathlib.Path, default=PINNED)
    refresh.set_defaults(handle=refresh_command)

    # What follows "--" is the program's, whatever it looks like (-rtb, -f...).
    argv = sys.argv[1:]
    program_args = argv[argv.index("--") + 1:] if "--" in argv else None
    options = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    if (program_args is None) == (options.command == "new"):
        parser.error("new takes the program's arguments after --; the others take no --")
    options.args = program_args
    try:
        options.handle(options)
    except CaseError as error:
        sys.exit(f"e2e_case: {error}")


if __name__ == "__main__":
    main()
