#!/usr/bin/env python3
"""Fails when a library includes a header of a library above it.

Libraries are ordered from the bottom up; a file may include headers of its own library and of the
libraries below it. The logic libraries never include a widget library, and velm-tool, which runs
the program's logic without a window, includes logic libraries only.
"""
import pathlib
import re
import sys

ORDER = ["platform", "common", "mime", "parser", "store", "transport", "mainwnd/logic", "resources",
         "store/widgets", "mainwnd",
         "reading", "compose", "compose/widgets", "addressbook", "settings", "app"]
LOGIC = {"platform", "common", "mime", "parser", "store", "transport", "mainwnd/logic", "compose"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def library_of(relative):
    """The library a path below src/ (or an include path) belongs to, or None."""
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) >= 3 and "/".join(parts[:2]) in ORDER:
        return "/".join(parts[:2])
    if len(parts) >= 2 and parts[0] in ORDER:
        return parts[0]
    return None


def allowed(source_library, included_library):
    if source_library == "velm-tool":
        return included_library in LOGIC
    if source_library in LOGIC and included_library not in LOGIC:
        return False
    return ORDER.index(included_library) <= ORDER.index(source_library)


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    sources = [(p, library_of(p.relative_to(top / "src").as_posix())) for p in (top / "src").rglob("*")]
    sources += [(p, "velm-tool") for p in (top / "tools" / "velm-tool").rglob("*")]
    faults = []
    for path, library in sources:
        if path.suffix not in (".h", ".cpp") or library is None:
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target = library_of(included)
            if target and not allowed(library, target):
                faults.append(f"{path.relative_to(top)}: {library} includes {included}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) reach a library above their own", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
