"""Drops on the main window's lists of Velmarquist, seen only through the accessibility bus
(AT-SPI) and made with real pointer drags (xdotool).

Started by DropWalkTest under dbus-run-session on a private X display, over a data folder whose
address book holds one entry (青木) and a group list (友人) of one member, with a mail file from
Sato outside the data folder. It shows the address list from the folder tree, drags the mail file
out of another program's window onto the list and sees Sato's entry appear, drags 青木's row onto
the group's row and answers the two messages until the group counts two members, and drags 青木's
row into the To field of a new mail. The helpers of walk.py beside this file find controls by role
and name and poll every condition.

Run as: dbus-run-session -- /usr/bin/python3 drop_walk.py --program P --data D --logs DIR
        --mail FILE --drag-source FILE_DRAG_SOURCE_PROGRAM
"""

import subprocess
import sys
import time
from pathlib import Path

import pyatspi

from walk import (CALL_TIMEOUT_MS, OneCopyWalk, Progress, WalkFailed, cell_of_row, folder_tree, press,
                  run_one_copy_walk, say, seen, step, table_rows, text_of, wait_find, wait_for)

TREE_ROW = "宛先ﾘｽﾄ"
ADDRESS_LIST = "宛先リスト"
ENTRY = "青木"
GROUP = "友人"
SENDER = "sato@example.org"


def xdotool(*arguments):
    subprocess.run(["xdotool", *[str(argument) for argument in arguments]], check=True, timeout=30)


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def centre(node):
    box = extents(node)
    return box.x + box.width // 2, box.y + box.height // 2


def drag(start, end):
    """A press at `start`, a move in small steps to `end` and a release there, as a hand drags."""
    xdotool("mousemove", *start)
    xdotool("mousedown", "1")
    steps = 12
    for n in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * n // steps
        y = start[1] + (end[1] - start[1]) * n // steps
        xdotool("mousemove", x, y)
        time.sleep(0.1)
    # The target hears of the pointer over it before the button goes up.
    xdotool("mousemove", end[0] + 1, end[1])
    time.sleep(0.3)
    xdotool("mouseup", "1")


def row_texts(table, name):
    """The texts of the row one of whose cells is `name`, or None."""
    for texts in table_rows(table):
        if any(text.strip() == name for text in texts):
            return texts
    return seen("the rows %s" % table_rows(table))


class DropWalk(OneCopyWalk):
    def run(self):
        self.copy.start()
        address_list = self.show_address_list()
        self.file_from_another_program(address_list)
        self.entry_onto_group(address_list)
        self.entry_into_to(address_list)

    @step
    def show_address_list(self):
        """The address list shows its entry and its group after a click on its tree row"""
        main = self.copy.main_window()
        tree = wait_for("the folder tree", lambda: folder_tree(main))
        xdotool("mousemove", *centre(wait_find(tree, pyatspi.ROLE_TABLE_CELL, TREE_ROW)), "click", "1")
        table = wait_find(main, pyatspi.ROLE_TREE, ADDRESS_LIST)
        wait_for("the entry and the group", lambda: cell_of_row(table, ENTRY) and cell_of_row(table, GROUP))
        return table

    @step
    def file_from_another_program(self, address_list):
        """A mail file dragged from another program onto the address list adds its sender"""
        target = centre(cell_of_row(address_list, ENTRY))
        # The other program's window stands clear of the list, at the screen's top left corner
        # or below the list.
        box = extents(address_list)
        at = (0, 0) if box.x > 200 or box.y > 120 else (box.x, box.y + box.height + 20)
        with open(Path(self.options.logs) / "drag-source.log", "wb") as log:
            source = subprocess.Popen([self.options.drag_source, str(at[0]), str(at[1]), self.options.mail],
                                      stdout=subprocess.PIPE, stderr=log, text=True)
        try:
            line = source.stdout.readline().strip()
            if line != "ready":
                raise WalkFailed("%s: the drag source said %r (code %s)" % (Progress.step, line, source.poll()))
            time.sleep(0.5)
            say("   dragging from %s to %s (list at %d,%d %dx%d)" % ((at[0] + 60, at[1] + 30), target, box.x, box.y,
                                                                  box.width, box.height))
            drag((at[0] + 60, at[1] + 30), target)
            say("   the drag source: %r" % source.stdout.readline())
            wait_for("a row of %s" % SENDER, lambda: cell_of_row(address_list, SENDER))
        finally:
            source.kill()
            source.wait(timeout=CALL_TIMEOUT_MS / 1000)

    @step
    def entry_onto_group(self, address_list):
        """青木's row dragged onto the group's row joins it, after the question"""
        drag(centre(cell_of_row(address_list, ENTRY)), centre(cell_of_row(address_list, GROUP)))
        self.copy.answer("グループリストにアイテムを追加しますか？", "OK")
        self.copy.answer("1 件追加しました", "OK")
        wait_for("two members", lambda: "2 件存在します" in row_texts(address_list, GROUP)
                 or seen("the group's row %s" % row_texts(address_list, GROUP)))

    @step
    def entry_into_to(self, address_list):
        """青木's row dragged into the To field of a new mail adds the address"""
        main = self.copy.main_window()
        press(main, pyatspi.ROLE_PUSH_BUTTON, "新規")
        compose = self.copy.wait_top(pyatspi.ROLE_FRAME, "新規作成")
        field = wait_find(compose, pyatspi.ROLE_TEXT, "TO")
        cell = cell_of_row(address_list, ENTRY)
        # Without a window manager the new window may cover the list: it moves aside.
        frame, row = extents(compose), extents(cell)
        if frame.x <= row.x + row.width and row.x <= frame.x + frame.width and \
                frame.y <= row.y + row.height and row.y <= frame.y + frame.height:
            windows = subprocess.run(["xdotool", "search", "--name", "新規作成"], capture_output=True,
                                     text=True, timeout=30).stdout.split()
            say("   moving the compose window %s aside" % windows)
            for window in windows:
                xdotool("windowmove", window, row.x + row.width + 40, 0)
            wait_for("the compose window clear of the list", lambda: extents(compose).x > row.x + row.width
                     or seen("the compose window at %d" % extents(compose).x))
        drag(centre(cell), centre(field))
        wait_for("青木's address in To", lambda: "aoki@example.jp" in text_of(field)
                 or seen("To holds %r" % text_of(field)))


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(DropWalk, ('program', 'data', 'logs', 'mail', 'drag-source')))
