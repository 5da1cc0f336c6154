#!/usr/bin/env python3
"""Fails when a library uses a library above it.

Usage: check-layers.py [TOP]

The libraries are the folders below src/ whose CMakeLists.txt makes a velm library, named by their
path below src ("store", "store/widgets"). They are ordered from the bottom up: a library may use
its own headers and those of the libraries below it, through an #include (quoted, angled or
relative), a precompiled header, or a CMake dependency. A logic library never uses a widget
library, and the tools (velm-tool, which runs the program's logic without a window, and help-pages,
which writes the help beside the built program) use logic libraries only.
A source folder that is no library of the order is a fault too, so nothing escapes the check.
Prints one line per fault and exits 1 when there is any.
"""
import os
import pathlib
import re
import sys

ORDER = ["platform", "common", "mime", "parser", "store", "addressbook", "transport", "compose", "frame", "reading", "settings", "mainwnd", "resources", "frame/widgets", "store/widgets", "reading/widgets", "transport/widgets", "compose/widgets", "addressbook/widgets", "settings/widgets", "mainwnd/widgets", "app"]
LOGIC = {"platform", "common", "mime", "parser", "store", "addressbook", "transport", "compose", "frame", "reading", "settings", "mainwnd"}

TOOLS = ("velm-tool", "help-pages")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl", ".ipp"}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.MULTILINE)
CMAKE_CALL = re.compile(r"\b(velm_library|add_library|target_link_libraries|velm_widget_pch|"
                        r"target_precompile_headers)\s*\(([^)]*)\)", re.IGNORECASE)
CMAKE_ARGUMENT = re.compile(r'\[\[.*?\]\]|"[^"]*"|<[^>\s]*>|[^\s"]+', re.DOTALL)
VELM_TARGET = re.compile(r"(?<![\w${])velm_[a-z0-9_]+")
WIDGET_QT = re.compile(r"\bQt6::\w*Widgets\b")


class Layers:
    def __init__(self, top, order, logic):
        self.top = top
        self.src = top / "src"
        self.order = order
        self.logic = logic
        self.faults = []
        self.targets = {}  # CMake target name -> library
        self.tops = {lib.split("/")[0] for lib in order}
        self.resolved = {}  # (folder, mark, name) -> project_path's answer

    def fault(self, path, rule, text):
        where = path.relative_to(self.top).as_posix() if isinstance(path, pathlib.Path) else path
        self.faults.append(f"{where}: {rule}: {text}")

    # -- Where things belong --------------------------------------------------------------------

    def rank(self, library):
        return self.order.index(library)

    def library_of_folder(self, folder):
        """The library a folder below src/ is, or None."""
        name = folder.relative_to(self.src).as_posix()
        return name if name in self.order else None

    def project_path(self, including_folder, mark, name):
        """Where an include lands below src/ (a relative path), or None when it is no project header.

        A quoted name is looked up beside the including file first, as the compiler does; then, like
        an angled name, below src/, the one include folder of the project."""
        key = (including_folder, mark, name)
        if key not in self.resolved:
            self.resolved[key] = self.find_project_path(including_folder, mark, name)
        return self.resolved[key]

    def find_project_path(self, including_folder, mark, name):
        if mark == '"':
            beside = pathlib.Path(os.path.normpath(including_folder / name))
            if beside.is_file() or name.startswith(("./", "../")):
                return beside.relative_to(self.src).as_posix() if beside.is_relative_to(self.src) else None
        inside = pathlib.PurePosixPath(os.path.normpath(name))
        if inside.parts[0] == ".." or len(inside.parts) < 2:
            return None
        if inside.parts[0] in self.tops or (self.src / inside.parts[0]).is_dir():
            return inside.as_posix()
        return None

    # -- The rules ------------------------------------------------------------------------------

    def check_use(self, path, user, how, used_name, used):
        """One use of library `used` (None: no library) by library `user`."""
        if used is None:
            self.fault(path, "unknown library",
                       f"{user} {how} {used_name}, which is in no library of the order")
        elif user in TOOLS:
            if used not in self.logic:
                self.fault(path, "tool uses widgets", f"{user} {how} {used_name} of widget library {used}")
        elif user in self.logic and used not in self.logic:
            self.fault(path, "logic uses widgets",
                       f"logic library {user} {how} {used_name} of widget library {used}")
        elif self.rank(used) > self.rank(user):
            self.fault(path, "upward", f"{user} {how} {used_name} of {used}, a library above it")

    def check_header(self, path, user, how, folder, mark, name):
        inside = self.project_path(folder, mark, name)
        if inside is not None:
            used = self.library_of_folder(self.src / pathlib.PurePosixPath(inside).parent)
            self.check_use(path, user, how, inside, used)

    def check_sources(self, folder, user, files):
        for path in files:
            text = path.read_text(encoding="utf-8", errors="replace")
            for mark, name in INCLUDE.findall(text):
                self.check_header(path, user, "includes", path.parent, mark, name.strip())

    def check_cmake(self, path, user):
        folder = path.parent
        windowless = None  # the rule that a use of Qt's widgets breaks here
        if user in TOOLS:
            windowless = "tool uses widgets"
        elif user in self.logic:
            windowless = "logic uses widgets"
        for call, arguments in cmake_calls(path):
            if call == "velm_library":
                depends = arguments[arguments.index("DEPENDS") + 1:] if "DEPENDS" in arguments else []
            elif call == "target_link_libraries":
                depends = arguments[1:]
            else:
                depends = []
            for argument in depends:
                for target in VELM_TARGET.findall(argument):
                    self.check_use(path, user, "depends on", target, self.targets.get(target))
                qt_widgets = WIDGET_QT.search(argument)
                if qt_widgets and windowless:
                    self.fault(path, windowless, f"{user} links {qt_widgets.group()}")
            if call == "velm_widget_pch" and windowless:
                self.fault(path, windowless, f"{user} reads the Qt widget precompiled header")
            if call in ("velm_widget_pch", "target_precompile_headers"):
                for argument in arguments[1:]:
                    if argument.startswith("<") and argument.endswith(">"):
                        self.check_header(path, user, "precompiles", folder, "<", argument[1:-1])
                    elif argument.startswith('[["') and argument.endswith('"]]'):
                        self.check_header(path, user, "precompiles", folder, '"', argument[3:-3])
                    elif pathlib.PurePosixPath(argument).suffix in SOURCE_SUFFIXES and "$" not in argument:
                        # A bare name is a file path relative to the CMakeLists.txt.
                        self.check_header(path, user, "precompiles", folder, '"', argument)

    # -- The walk -------------------------------------------------------------------------------

    def run(self):
        libraries = {}  # library -> its folder's CMakeLists.txt
        sources = {}  # library -> its source files
        for folder, _, names in sorted(os.walk(self.src)):
            folder = pathlib.Path(folder)
            files = [folder / n for n in sorted(names) if pathlib.Path(n).suffix in SOURCE_SUFFIXES]
            cmake = folder / "CMakeLists.txt"
            defined = defined_targets(cmake) if cmake.is_file() else []
            if not files and not defined:
                continue  # images, or a CMakeLists.txt that only adds folders
            library = self.library_of_folder(folder) if folder != self.src else None
            if library is None:
                self.fault(folder, "unknown folder", "a source folder that is no library of the order")
                continue
            if not defined:
                self.fault(folder, "unknown folder",
                           f"{library} holds sources but no CMakeLists.txt with a velm library")
                continue
            libraries[library] = cmake
            sources[library] = files
            for target in defined:
                self.targets[target] = library
        for library, cmake in libraries.items():
            self.check_sources(cmake.parent, library, sources[library])
            self.check_cmake(cmake, library)
        for name in TOOLS:
            tool = self.top / "tools" / name
            if not tool.is_dir():
                continue
            files = sorted(p for p in tool.rglob("*") if p.suffix in SOURCE_SUFFIXES)
            self.check_sources(tool, name, files)
            if (tool / "CMakeLists.txt").is_file():
                self.check_cmake(tool / "CMakeLists.txt", name)
        return self.faults


def cmake_calls(path):
    """The calls of interest in a CMakeLists.txt, each as (lower-case name, [arguments])."""
    text = re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8", errors="replace"))
    return [(name.lower(), CMAKE_ARGUMENT.findall(arguments))
            for name, arguments in CMAKE_CALL.findall(text)]


def defined_targets(path):
    return [arguments[0] for call, arguments in cmake_calls(path)
            if call in ("velm_library", "add_library") and arguments and arguments[0].startswith("velm_")]


def main(argv):
    arguments = argv[1:]
    top = pathlib.Path(arguments[0] if arguments else ".").resolve()
    faults = Layers(top, ORDER, LOGIC).run()
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
