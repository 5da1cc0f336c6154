#!/usr/bin/env python3
"""Runs check-layers.py on small fake trees: a clean one passes, and each way of reaching a library
above (or beside the order) fails with its own message."""
import contextlib
import importlib.util
import io
import os
import pathlib
import tempfile
import unittest

_script = pathlib.Path(__file__).with_name("check-layers.py")
_spec = importlib.util.spec_from_file_location("check_layers", _script)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)


def library_cmake(target, depends=""):
    return f"velm_library({target} SOURCES a.cpp DEPENDS {depends})\n"


# A small tree in the real order: logic libraries below, widget libraries above, the tool on logic.
CLEAN = {
    "src/platform/CMakeLists.txt": library_cmake("velm_platform", "Qt6::Core"),
    "src/platform/File.h": "#pragma once\n#include <string>\n",
    "src/common/CMakeLists.txt": library_cmake("velm_common", "velm_platform"),
    "src/common/Text.h": '#pragma once\n#include "platform/File.h"\n#include <QString>\n',
    "src/common/Text.cpp": '#include "Text.h"\n#include <common/Text.h>\n',
    "src/store/CMakeLists.txt": "# velm_mainwnd_widgets in a comment is no dependency\n"
                                + library_cmake("velm_store", "velm_common\n    velm_platform"),
    "src/store/Folder.h": '#pragma once\n#include "../common/Text.h"\n',
    "src/store/Folder.cpp": '#include "store/Folder.h"\n#include <vector>\n',
    "src/mainwnd/CMakeLists.txt": library_cmake("velm_mainwnd", "velm_store"),
    "src/mainwnd/Table.h": '#pragma once\n#include "store/Folder.h"\n',
    "src/resources/CMakeLists.txt": library_cmake("velm_resources", "Qt6::Gui"),
    "src/resources/Icons.h": "#pragma once\n",
    "src/resources/icons/mail.svg": "<svg/>\n",
    "src/store/widgets/CMakeLists.txt": library_cmake("velm_store_widgets",
                                                      "velm_store velm_resources Qt6::Widgets")
                                        + "velm_widget_pch(velm_store_widgets <store/Folder.h> <QWidget>)\n",
    "src/store/widgets/ListView.h": '#pragma once\n#include "store/Folder.h"\n#include "resources/Icons.h"\n',
    "src/mainwnd/widgets/CMakeLists.txt": library_cmake("velm_mainwnd_widgets", "velm_mainwnd velm_store_widgets")
                                  + "target_link_libraries(velm_mainwnd_widgets PUBLIC Qt6::WebEngineWidgets)\n"
                                  + "velm_widget_pch(velm_mainwnd_widgets <mainwnd/widgets/CMain.h>)\n",
    "src/mainwnd/widgets/CMain.h": '#pragma once\n#include "mainwnd/Table.h"\n'
                           '#include "store/widgets/ListView.h"\n',
    "src/app/CMakeLists.txt": "add_library(velm_app STATIC App.cpp)\n"
                              "target_link_libraries(velm_app PUBLIC velm_mainwnd_widgets)\n"
                              "add_executable(velmarquist main.cpp)\n"
                              "target_link_libraries(velmarquist PRIVATE velm_app)\n",
    "src/app/main.cpp": '#include "mainwnd/widgets/CMain.h"\n',
    "tools/velm-tool/CMakeLists.txt": "add_executable(velm-tool Main.cpp)\n"
                                      "target_link_libraries(velm-tool PRIVATE velm_common\n"
                                      "    velm_mainwnd)\n",
    "tools/velm-tool/Main.cpp": '#include "Options.h"\n#include "mainwnd/Table.h"\n',
    "tools/velm-tool/Options.h": "#pragma once\n",
    "tests/unit/AnyTest.cpp": '#include "mainwnd/widgets/CMain.h"\n',
}

# Each case: the files it changes or adds, and the fault lines it must produce (their start).
CASES = {
    "angle include upward": (
        {"src/store/Folder.cpp": "#include <mainwnd/Table.h>\n"},
        ["src/store/Folder.cpp: upward: store includes mainwnd/Table.h of mainwnd"]),
    "angle include of a widget library": (
        {"src/store/Folder.cpp": "#include <mainwnd/widgets/CMain.h>\n"},
        ["src/store/Folder.cpp: logic uses widgets: logic library store includes mainwnd/widgets/CMain.h"]),
    "relative include upward": (
        {"src/common/Text.cpp": '#include "../store/Folder.h"\n'},
        ["src/common/Text.cpp: upward: common includes store/Folder.h of store"]),
    "relative include of a header not written yet": (
        {"src/store/Folder.cpp": '#include "../mainwnd/Later.h"\n'},
        ["src/store/Folder.cpp: upward: store includes mainwnd/Later.h of mainwnd"]),
    "quoted include found beside the file": (
        {"src/store/Folder.cpp": '#include "widgets/ListView.h"\n'},
        ["src/store/Folder.cpp: logic uses widgets: logic library store includes store/widgets/ListView.h"]),
    "file in a folder below a library": (
        {"src/store/detail/Helper.h": "#pragma once\n",
         "src/store/Folder.cpp": '#include "store/detail/Helper.h"\n'},
        ["src/store/detail: unknown folder: a source folder that is no library of the order",
         "src/store/Folder.cpp: unknown library: store includes store/detail/Helper.h"]),
    "library folder outside the order": (
        {"src/extra/CMakeLists.txt": library_cmake("velm_extra", "velm_common"),
         "src/extra/Extra.h": "#pragma once\n"},
        ["src/extra: unknown folder: a source folder that is no library of the order"]),
    "sources without a library": (
        {"src/transport/Pop3.cpp": '#include "common/Text.h"\n'},
        ["src/transport: unknown folder: transport holds sources but no CMakeLists.txt with a velm library"]),
    "new widgets folder of a logic library in the order": (
        {"src/store/Folder.cpp": '#include "transport/widgets/Dialog.h"\n',
         "src/transport/widgets/CMakeLists.txt": library_cmake("velm_transport_widgets",
                                                               "velm_store_widgets"),
         "src/transport/widgets/Dialog.h": "#pragma once\n",
         "src/transport/CMakeLists.txt": library_cmake("velm_transport", "velm_store"),
         "src/transport/Run.cpp": '#include "transport/widgets/Dialog.h"\n'},
        ["src/store/Folder.cpp: logic uses widgets: logic library store includes transport/widgets/Dialog.h",
         "src/transport/Run.cpp: logic uses widgets: logic library transport includes"
         " transport/widgets/Dialog.h"]),
    "new widgets folder outside the order": (
        {"src/common/widgets/CMakeLists.txt": library_cmake("velm_common_widgets", "velm_common"),
         "src/common/widgets/Box.h": "#pragma once\n",
         "src/common/Text.cpp": '#include "common/widgets/Box.h"\n'},
        ["src/common/widgets: unknown folder: a source folder that is no library of the order",
         "src/common/Text.cpp: unknown library: common includes common/widgets/Box.h"]),
    "upward CMake dependency": (
        {"src/store/CMakeLists.txt": library_cmake("velm_store", "velm_common")
                                     + "target_link_libraries(velm_store PRIVATE velm_mainwnd)\n"},
        ["src/store/CMakeLists.txt: upward: store depends on velm_mainwnd of mainwnd"]),
    "CMake dependency cycle": (
        {"src/common/CMakeLists.txt": library_cmake("velm_common", "velm_platform velm_store")},
        ["src/common/CMakeLists.txt: upward: common depends on velm_store of store"]),
    "CMake dependency on an unknown library": (
        {"src/store/CMakeLists.txt": library_cmake("velm_store", "velm_common velm_nothing")},
        ["src/store/CMakeLists.txt: unknown library: store depends on velm_nothing"]),
    "logic library linking Qt widgets": (
        {"src/store/CMakeLists.txt": library_cmake("velm_store", "velm_common Qt6::Widgets")},
        ["src/store/CMakeLists.txt: logic uses widgets: store links Qt6::Widgets"]),
    "precompiled header of a library above": (
        {"src/store/widgets/CMakeLists.txt": library_cmake("velm_store_widgets", "velm_store")
                                             + "velm_widget_pch(velm_store_widgets <mainwnd/widgets/CMain.h>)\n"},
        ["src/store/widgets/CMakeLists.txt: upward: store/widgets precompiles mainwnd/widgets/CMain.h of mainwnd/widgets"]),
    "precompiled header in a logic library": (
        {"src/common/CMakeLists.txt": library_cmake("velm_common", "velm_platform")
                                      + "target_precompile_headers(velm_common PRIVATE <string>"
                                        ' [["store/Folder.h"]])\n'},
        ["src/common/CMakeLists.txt: upward: common precompiles store/Folder.h of store"]),
    "tool including a widget library": (
        {"tools/velm-tool/Main.cpp": "#include <store/widgets/ListView.h>\n"},
        ["tools/velm-tool/Main.cpp: tool uses widgets: velm-tool includes store/widgets/ListView.h"]),
    "tool linking a widget library": (
        {"tools/velm-tool/CMakeLists.txt": "target_link_libraries(velm-tool PRIVATE velm_mainwnd_widgets)\n"},
        ["tools/velm-tool/CMakeLists.txt: tool uses widgets: velm-tool depends on velm_mainwnd_widgets"]),
}


# Memory is much faster than a busy disk for the many small trees.
SCRATCH = "/dev/shm" if os.path.isdir("/dev/shm") else None


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, *options):
        with tempfile.TemporaryDirectory(dir=SCRATCH) as top:
            for name, text in files.items():
                path = pathlib.Path(top, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            output = io.StringIO()
            with contextlib.redirect_stdout(output), contextlib.redirect_stderr(io.StringIO()):
                status = check_layers.main(["check-layers.py", *options, top])
            return status, output.getvalue().splitlines()

    def test_clean_tree_passes(self):
        self.assertEqual(self.run_check(CLEAN), (0, []))

    def test_each_fault_is_found_and_named(self):
        for name, (changes, expected) in CASES.items():
            with self.subTest(name):
                status, lines = self.run_check({**CLEAN, **changes})
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), len(expected), lines)
                for start in expected:
                    self.assertTrue(any(line.startswith(start) for line in lines), (start, lines))

    def test_the_address_books_logic_uses_no_window(self):
        tree = {**CLEAN,
                "src/addressbook/CMakeLists.txt": library_cmake("velm_addressbook", "velm_mainwnd_widgets"),
                "src/addressbook/Book.h": '#pragma once\n#include "mainwnd/widgets/CMain.h"\n'}
        status, lines = self.run_check(tree)
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "src/addressbook/Book.h: logic uses widgets: logic library addressbook includes mainwnd/widgets/CMain.h"
            " of widget library mainwnd/widgets",
            "src/addressbook/CMakeLists.txt: logic uses widgets: logic library addressbook depends on"
            " velm_mainwnd_widgets of widget library mainwnd/widgets"])

    def test_the_order_keeps_widgets_above_their_logic(self):
        order, logic = check_layers.ORDER, check_layers.LOGIC
        self.assertEqual(len(order), len(set(order)))
        self.assertLessEqual(logic, set(order))
        for library in order:
            if library.endswith("/widgets"):
                self.assertNotIn(library, logic)
                self.assertLess(order.index(library[:-len("/widgets")]), order.index(library))


if __name__ == "__main__":
    unittest.main()
