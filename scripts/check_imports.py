#!/usr/bin/env python3
"""Proves which Windows the two Velmora.exe load on, and that the guides and the README say so.

Usage: check_imports.py [--print-version]

Every function an exe imports directly must be named in scripts/windows_api_versions.tsv with the
first Windows version that has it (as Microsoft's reference gives it); the oldest version the
exes can load on is the newest of those, and of the version their PE header asks for. Functions
looked up at run time (GetProcAddress on a string) must be named there too, with what the program
does where they are missing. A row that no exe imports and no source looks up is stale. The README
and both guides must claim exactly that oldest version. Exits 1 naming each difference."""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "scripts", "windows_api_versions.tsv")
EXES = [("build/windows-x64/Velmora.exe", "x86_64-w64-mingw32-objdump"),
        ("build/windows-x86/Velmora.exe", "i686-w64-mingw32-objdump")]
# Windows versions in the order they came out, with the version number a PE header gives (4.0,
# NT 4 and 95, is older than the oldest the table names).
VERSIONS = ["2000", "XP", "Vista", "7", "8", "8.1", "10", "10 1607"]
PE_VERSIONS = {(4, 0): "2000", (5, 0): "2000", (5, 1): "XP", (5, 2): "XP", (6, 0): "Vista", (6, 1): "7",
               (6, 2): "8", (6, 3): "8.1", (10, 0): "10"}
SOURCE_DIRS = ["app", "controls", "framework", "optimiser", "probe", "settings", "system", "win32"]
LOOKUP = re.compile(r'GetProcAddress\w*\(\s*[^;]*?,\s*"(\w+)"\s*\)')


def read_table():
    imports, runtime, problems = {}, {}, []
    with open(TABLE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            where = "scripts/windows_api_versions.tsv:%d" % number
            if cells[0] == "import" and len(cells) == 4:
                _, dll, name, version = cells
                imports[(dll.lower(), name)] = version
            elif cells[0] == "runtime" and len(cells) == 5 and cells[4].strip():
                _, dll, name, version, _fallback = cells
                runtime[name] = version
            else:
                problems.append("%s: not an import row (4 cells) or a run-time row with its fallback (5)" % where)
                continue
            if version not in VERSIONS and not (cells[0] == "runtime" and version == "9x"):
                problems.append("%s: %r is none of %s" % (where, version, ", ".join(VERSIONS)))
    return imports, runtime, problems


def exe_imports(exe, objdump):
    out = subprocess.run([objdump, "-p", os.path.join(ROOT, exe)], capture_output=True, text=True,
                         check=True, env=dict(os.environ, LC_ALL="C")).stdout
    found, dll, header = set(), None, {}
    for line in out.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1).lower()
            continue
        m = re.match(r"\t[0-9a-f]+\t +\d+ +(\S+)", line)
        if m and dll:
            found.add((dll, m.group(1)))
        m = re.match(r"(Major|Minor)(OperatingSystem|Subsystem)Version\s+(\d+)", line)
        if m:
            header[m.group(1) + m.group(2)] = int(m.group(3))
    asked = [(header.get("Major" + kind, 0), header.get("Minor" + kind, 0)) for kind in ("OperatingSystem", "Subsystem")]
    return found, max(asked)


def source_lookups():
    found = {}
    for folder in SOURCE_DIRS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(base, name)
                    with open(path, encoding="utf-8") as f:
                        for m in LOOKUP.finditer(f.read()):
                            found.setdefault(m.group(1), os.path.relpath(path, ROOT))
    return found


def claims():
    """(file, line number, version claimed) of each 'Windows X and later' in the texts a user reads."""
    patterns = {"README.md": r"Windows ([\w.]+(?: \d{4})?) and later",
                "docs/guide.en.md": r"Windows ([\w.]+(?: \d{4})?) and later",
                "docs/guide.md": r"Windows ([\w.]+(?: \d{4})?) 以降"}
    found = []
    for path, pattern in patterns.items():
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for m in re.finditer(pattern, line):
                    found.append((path, number, m.group(1)))
    return found


def main():
    imports, runtime, problems = read_table()
    oldest, why = "2000", "the table's floor"
    used = set()
    for exe, objdump in EXES:
        found, header = exe_imports(exe, objdump)
        used |= found
        header_version = PE_VERSIONS.get(header)
        if header_version is None:
            problems.append("%s: its PE header asks for Windows %d.%d, not in the list" % (exe, *header))
        elif VERSIONS.index(header_version) > VERSIONS.index(oldest):
            oldest, why = header_version, "%s's PE header" % exe
        for dll, name in sorted(found):
            version = imports.get((dll, name))
            if version is None:
                problems.append("%s imports %s!%s, which the table does not name: add it with its first Windows" % (exe, dll, name))
            elif VERSIONS.index(version) > VERSIONS.index(oldest):
                oldest, why = version, "%s!%s (%s)" % (dll, name, exe)
    for dll, name in sorted(set(imports) - used):
        problems.append("the table names %s!%s, which neither exe imports" % (dll, name))
    looked_up = source_lookups()
    for name, path in sorted(looked_up.items()):
        if name not in runtime:
            problems.append("%s looks up %s at run time: name it in the table with its fallback" % (path, name))
    for name in sorted(set(runtime) - set(looked_up)):
        problems.append("the table names %s as looked up at run time, and no source does" % name)
    if "--print-version" in sys.argv:
        print(oldest)
        return 0
    claimed = claims()
    if not any(path == p for p, _, _ in claimed for path in ["README.md"]):
        problems.append("README.md claims no 'Windows X and later'")
    for path, number, version in claimed:
        if version != oldest:
            problems.append("%s:%d claims Windows %s and later; the exes load on Windows %s and later (because of %s)"
                            % (path, number, version, oldest, why))
    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("ok both exes load on Windows %s and later (the newest need: %s); %d imports, %d run-time lookups named"
              % (oldest, why, len(used), len(looked_up)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
