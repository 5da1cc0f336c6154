"""The mail backup in Velmarquist, worked through the accessibility bus (AT-SPI).

Started by BackupWalkTest under dbus-run-session on a private X display, over a data folder with
one account "home" holding three June 2024 mails and its backup switch off, the trash's switch on,
and a backup folder whose May 2023 month holds two mails but no list file. It opens "back up all"
from the tools menu, turns every switch off with "全てオフ" and the account's back on with a click
in its check column, and OKs: the three mails are copied. Then the folder tree opens the backup's
May 2023 month, whose list shows its two mails and whose list file is written again. The switches
the dialog saved are read by the test. The helpers of walk.py beside this file find controls by
role and name and poll every condition.

Run as: dbus-run-session -- /usr/bin/python3 backup_walk.py --program P --data D --backup B
        --logs DIR
"""

import subprocess
import sys
from pathlib import Path

import pyatspi

from walk import (ProgramCopy, Progress, WalkFailed, children, do_action, find_all, folder_row, folder_tree,
                  press, run_one_copy_walk, seen, select_cell, states, step, table_rows, wait_find, wait_for)

ACCOUNT = "home"
DIALOG = "メールのバックアップ"
FOLDER_LIST = "バックアップするフォルダ"
TREE_INDENT = 16  # the folder tree's indent per level and the width of its expand box


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True, timeout=30)


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def action_names(node):
    actions = node.queryAction()
    return [actions.getName(index) for index in range(actions.nActions)]


class BackupWalk:
    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, Path(options.data), logs)
        self.backup = Path(options.backup)

    def run(self):
        pyatspi.Registry.getDesktop(0)
        self.copy.start()
        self.back_up_all()
        self.open_month()

    def open_backup_dialog(self, main):
        menu = wait_for("the tools menu", lambda: next(iter(
            node for role in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)
            for node in find_all(main, role, lambda name: name.startswith("ﾂｰﾙ"))), None))
        show = "ShowMenu" if "ShowMenu" in action_names(menu) else "Press"
        do_action(menu, show)
        app = self.copy.app()
        item = wait_for("the back-up-all item", lambda: next(iter(
            node for window in children(app) for node in find_all(
                window, pyatspi.ROLE_MENU_ITEM, lambda name: name.startswith("一斉バックアップする"))), None))
        do_action(item, "Press")
        return self.copy.wait_top(pyatspi.ROLE_DIALOG, DIALOG)

    @step
    def back_up_all(self):
        """1. "Back up all": every switch off, the account's on by its check column, OK copies"""
        main = self.copy.main_window()
        dialog = self.open_backup_dialog(main)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "全てオフ")
        folders = wait_find(dialog, pyatspi.ROLE_TREE, FOLDER_LIST)
        cells = folders.queryTable()
        names = [row[1].strip() for row in table_rows(folders)]
        if ACCOUNT not in names or "ごみ箱" not in names:
            raise WalkFailed("%s: the folders offered are %s" % (Progress.step, names))
        account = cells.getAccessibleAt(names.index(ACCOUNT), 0)
        trash = cells.getAccessibleAt(names.index("ごみ箱"), 0)
        wait_for("every switch off", lambda: not any(
            states(cells.getAccessibleAt(row, 0)).contains(pyatspi.STATE_CHECKED) for row in range(len(names)))
            or seen("the switches %s" % self.switches(folders)))
        box = extents(account)
        click_at(box.x + box.width // 2, box.y + box.height // 2)
        wait_for("the account's switch on and the trash's off",
                 lambda: (states(account).contains(pyatspi.STATE_CHECKED)
                          and not states(trash).contains(pyatspi.STATE_CHECKED))
                 or seen("the switches %s" % self.switches(folders)))
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        self.copy.answer("3 件バックアップしました", "OK")
        june = self.backup / "2024年" / "06月"
        wait_for("three copies in June 2024", lambda: len(list(june.glob("*.eml"))) == 3
                 or seen("the copies %s" % sorted(path.name for path in june.glob("*"))))

    def switches(self, folders):
        cells = folders.queryTable()
        return ["%s%s" % (cells.getAccessibleAt(row, 0).name,
                          "*" if states(cells.getAccessibleAt(row, 0)).contains(pyatspi.STATE_CHECKED) else "")
                for row in range(cells.nRows)]

    def expand(self, main, name, child, level):
        """Opens the tree row `name` by a click on its expand box, which lies one indent further
        in on each level, until the row `child` shows; tries `level` first. Answers the level."""
        tree = wait_for("the folder tree", lambda: folder_tree(main))
        cell = wait_find(tree, pyatspi.ROLE_TABLE_CELL, name)
        for tried in [level] + [other for other in range(4) if other != level]:
            box = extents(cell)
            click_at(box.x + tried * TREE_INDENT + TREE_INDENT // 2, box.y + box.height // 2)
            try:
                wait_for("the row %r under %r" % (child, name), lambda: folder_row(main, child), timeout=3)
                return tried
            except WalkFailed:
                continue
        # A program slower than the short waits above opens it later all the same.
        wait_for("the row %r under %r" % (child, name), lambda: folder_row(main, child))
        return level

    @step
    def open_month(self):
        """2. The backup's May 2023 opens from the tree: its two mails, its list file written again"""
        main = self.copy.main_window()
        month = self.backup / "2023年" / "05月"
        if (month / "list.txt").exists():
            raise WalkFailed("%s: the month has a list file before it is opened" % Progress.step)
        # The backup's row hangs below the tree's root.
        level = self.expand(main, "ﾊﾞｯｸｱｯﾌﾟ", "2023年", 1)
        self.expand(main, "2023年", "05月", level + 1)
        tree = folder_tree(main)
        select_cell(wait_find(tree, pyatspi.ROLE_TABLE_CELL, "05月"))
        listing = wait_for("the backup list", lambda: next(iter(find_all(
            main, pyatspi.ROLE_TREE, lambda name: "バックアップ" in name)), None))
        wait_for("the month's two mails", lambda: len(table_rows(listing)) == 2
                 or seen("the rows %s" % table_rows(listing)))
        wait_for("the month's list file", lambda: (month / "list.txt").exists() or seen(
            "the month holds %s" % sorted(path.name for path in month.iterdir())))


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(BackupWalk, ('program', 'data', 'backup', 'logs')))
