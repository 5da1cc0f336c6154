"""The menus, folder commands, export and import and keys of Velmarquist, worked through AT-SPI.

Started by MenuWalkTest under dbus-run-session on a private X display, over a data folder with the
accounts "home" (ten mails, a sub-folder, receiving from the private POP3 server) and "work", the
user folders "Archive" (a nested folder with a mail that has a row in the trash) and "Keep" (with a
forwarding address), and rows in the trash and the junk folder. It opens the nine popups of the
menu bar, copies a mail through the mail-operations popup with Ctrl held, right-clicks the folder
tree (xdotool at the extents the bus gives) and works the folder commands through their dialogs,
deletes a folder whose mail went to the trash and restores that mail elsewhere, exports (two of
the mails stored sealed), imports and pastes mails, and presses the window's keys;
then it starts the program on a second data folder at the limit of 50 folders, and last on the
first one again with the three views the start options hide turned off. A context menu is found
as a screen reader finds it, among the application's children while it shows. The helpers of
walk.py beside this file find controls by role and name and poll every condition.

Run as: dbus-run-session -- /usr/bin/python3 menu_walk.py --program P --data D --logs DIR
        --work DIR --full FULL_DATA
"""

import email
import email.policy
import os
import re
import subprocess
import sys
import urllib.parse
from pathlib import Path

import pyatspi
from gi.repository import GLib

from walk import (ProgramCopy, Progress, WalkFailed, children, column_names, do_action, is_showing,
                  run_one_copy_walk, say, seen, step, table_rows, text_of, wait_find, wait_for, walk_showing)

TREE = "リストの表示を切り替えます"
MAIL_LIST = "受信メールのリストです"
TRASH_LIST = "削除されたメールの一覧リストです"
HOME_MAILS = 10
SERVER_MAILS = 3
IMPORTED_MAILS = 20
# The popups of the menu bar with their items, as a screen reader reads them (the access key in
# brackets, the key after a tab not part of the name; a title without the blank that spaces it). Items a popup removes for the view shown
# at the start are left out.
MENU_BAR = [
    ("ﾌｧｲﾙ(F)", ["名前を付けてHTML保存(H)...", "名前を付けてテキスト保存(A)...", "添付ファイルを保存(F)...",
                       "印刷する(P)...", "全体を検索する(S)...", "バックアップフォルダを検索する(B)...",
                       "タスクトレイにしまう(T)"]),
    ("編集(E)", ["元に戻す(U)", "切り取り(T)", "コピー(C)", "貼り付け(P)", "削除(D)", "全て選択(A)",
                      "メール内検索(F)"]),
    ("表示(V)", ["メインボタンの表示を切り替える(B)", "検索ビューの表示を切り替える(S)",
                      "ツールビューの表示を切り替える(T)", "コンテンツビューの表示を切り替える(C)",
                      "HTML表示とテキスト表示を切り替える(H)", "アイテム全画面表示する(Z)",
                      "アイテムを別画面で表示する(D)", "電子証明書を表示する(V)", "次の未読メールを表示する(G)"]),
    ("ﾒｰﾙ送受信(J)", ["受信する(R)", "メールサーバーを操作する(S)", "新規に作成する(N)...", "返信する(Y)...",
                          "全員に返信する(Z)...", "転送する(X)...", "回送する(K)...", "未送信メールを送信する(W)",
                          "宛先リストを表示する(B)..."]),
    ("ﾒｰﾙ操作(M)", ["定型文書を作成する(F)...", "全てのアイテムを選択する(A)", "全てのメールを既読にする(R)",
                         "全てのメールを削除(ごみ箱へ移動)する(D)", "全てのアイテムを完全削除する(P)"]),
    ("ﾂｰﾙ(T)", ["設定(U)...", "署名を作成する(S)...", "画面全体のカスタマイズ(A)...",
                     "ツリービューの表示アイテムのカスタマイズ(I)...", "リストビューの表示アイテムのカスタマイズ(L)...",
                     "メールフォルダを作成する(F)...", "メールフォルダを管理する(M)...", "振り分け条件を設定する(D)...",
                     "自動回送メールを設定する(K)...", "全てのメールリストを再構築する(X)", "一斉バックアップする(B)..."]),
    ("ｲﾝﾎﾟｰﾄ(I)", ["Outlook Expressの署名をインポートする(S)...", "Outlook Expressのサーバーをインポートする(E)...",
                        "他のメールソフトの保存フォルダを選択する(W)...",
                        "Windows アドレス帳をインポートする(A)...", "CSVファイルを宛先リストへインポートする(V)...",
                        "vCardファイルを宛先リストへインポートする(C)..."]),
    ("補助ﾂｰﾙ(Z)", ["メール環境を持ち出す(G)...", "メール環境を持ち帰る(R)...", "ショートカットの作成(S)"]),
    ("ﾍﾙﾌﾟ(H)", ["ヘルプを表示する(H)...", "オンラインヘルプを表示する(O)", "ショートカットキー一覧(K)",
                "ショートカットキー一覧（Webメール)(W)", "ヘルプファイルのフォントを変更する(F)...",
                "バグ報告、要望事項のメール(B)...", "このソフトの削除にあたって(D)...", "バージョン情報(V)..."]),
]
HOME_SUBFOLDERS = ["\u3000sub", "\u3000Archive", "\u3000\u3000Old", "\u3000Keep"]


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)


def centre(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return str(extents.x + extents.width // 2), str(extents.y + extents.height // 2)


def item_names(menu):
    return [node.name for node in children(menu) if node.getRole() != pyatspi.ROLE_SEPARATOR]


def expect(what, holds, instead):
    if not holds:
        raise WalkFailed("%s: %s, but it is %r" % (Progress.step, what, instead))


def alive(menu):
    try:
        return is_showing(menu)
    except GLib.GError:
        return False  # gone before it could be looked at


class MenuWalk:
    def __init__(self, options):
        self.options = options
        self.data = Path(options.data)
        self.recv = self.data / "Mail/Recv"
        self.work = Path(options.work)
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, self.data, logs)
        # The desktop's opener stands in: what the program hands it is written down, nothing starts.
        opener = self.work / "opener"
        opener.mkdir(exist_ok=True)
        self.opened_list = opener / "opened.txt"
        script = opener / "xdg-open"
        script.write_text('#!/bin/sh\nprintf \'%%s\\n\' "$1" >> "%s"\n' % self.opened_list)
        script.chmod(0o755)
        os.environ["PATH"] = str(opener) + os.pathsep + os.environ.get("PATH", "")

    def run(self):
        self.copy.start()
        self.main = self.copy.main_window()
        self.menu_bar()
        self.copy_with_ctrl()
        self.tree_popups()
        self.create_subfolder()
        self.rename_nested()
        self.delete_refusals()
        self.trash_outlives_its_folder()
        self.register_and_exclude()
        self.sorting_rules()
        self.forwarding()
        self.export_mails()
        self.import_mails()
        self.paste_twice()
        self.keys()
        self.fifty_folders()
        self.start_without_views()

    # --- Helpers -------------------------------------------------------------------------------

    def tree(self):
        return wait_find(self.main, pyatspi.ROLE_TREE, TREE)

    def tree_cell(self, name):
        def probe():
            cells = self.tree().queryTable()
            for row in range(cells.nRows):
                cell = cells.getAccessibleAt(row, 0)
                if cell.name == name:
                    return cell
            return seen("the tree: %s" % [row[0] for row in table_rows(self.tree())])

        cell = wait_for("the tree's row %r" % name, probe)
        self.reveal(self.tree(), cell)
        return cell

    def reveal(self, table, cell):
        """Scrolls `table` with the mouse wheel until `cell` shows inside it, clear of its edges
        (a scroll bar may lie along the bottom) or as far as the table scrolls: a click lands on a
        row only where it shows."""
        last = []

        def inside():
            box = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            row = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            middle = row.y + row.height // 2
            stuck = last[-1:] == [row.y]
            last.append(row.y)
            if box.y + row.height <= middle <= box.y + box.height - 2 * row.height or (
                    stuck and box.y < middle < box.y + box.height):
                return True
            xdotool("mousemove", *centre(table), "click", "4" if middle < box.y + row.height else "5")
            return seen("the row at %d, the table from %d to %d" % (row.y, box.y, box.y + box.height))

        wait_for("the row of %r in sight" % cell.name, inside)

    def mail_list(self, name=MAIL_LIST):
        return wait_find(self.main, pyatspi.ROLE_TREE, name)

    def context_menus(self):
        """The context menus the copy shows: children of its application, as its windows are."""
        app = self.copy.app()
        return [node for node in children(app) if node.getRole() == pyatspi.ROLE_POPUP_MENU and alive(node)] \
            if app else []

    def right_click(self, node):
        """The context menu a right click in the middle of `node` brings up."""
        wait_for("no context menu left showing", lambda: not self.context_menus() or seen(self.context_menus()))
        x, y = centre(node)
        xdotool("mousemove", x, y, "click", "3")
        menu = wait_for("a context menu over %r among the application's children" % node.name,
                        lambda: next(iter(self.context_menus()), None))
        wait_for("the context menu's items", lambda: item_names(menu))
        return menu

    def close_menu(self, menu):
        xdotool("key", "Escape")
        wait_for("the menu closed", lambda: not alive(menu))

    def choose(self, menu, name):
        items = [node for node in children(menu) if node.name == name]
        expect("one item %r" % name, len(items) == 1, item_names(menu))
        do_action(items[0], "Press")

    def tree_menu(self, row, choice=None):
        menu = self.right_click(self.tree_cell(row))
        names = item_names(menu)
        if choice is None:
            self.close_menu(menu)
        else:
            self.choose(menu, choice)
        return names

    def answer(self, message, button="OK"):
        def probe():
            found = [box for box, text in self.copy.alerts() if message in text]
            return found[0] if found else seen("the messages: %s" % [text for box, text in self.copy.alerts()])

        box = wait_for("the message %r" % message, probe)
        do_action(wait_find(box, pyatspi.ROLE_PUSH_BUTTON, button), "Press")
        wait_for("the message %r closed" % message,
                 lambda: not any(message in text for box, text in self.copy.alerts()))

    def bar_popup(self, title):
        bar = wait_find(self.main, pyatspi.ROLE_MENU_BAR)
        item = wait_for("the bar's %r" % title,
                        lambda: next((node for node in children(bar) if node.name == title), None))
        do_action(item, "ShowMenu")

        def opened():
            menus = [node for node in children(item) if node.getRole() == pyatspi.ROLE_POPUP_MENU and is_showing(node)]
            return menus[0] if menus and item_names(menus[0]) else seen("no popup under %r" % title)

        return wait_for("the popup %r" % title, opened)

    def click_row(self, subject):
        """A left click on the mail list's row of `subject`, which then is the only one selected."""
        cell = wait_find(self.mail_list(), pyatspi.ROLE_TABLE_CELL, subject)
        self.reveal(self.mail_list(), cell)
        x, y = centre(cell)
        xdotool("mousemove", x, y, "click", "1")
        wait_for("the row of %r selected" % subject, lambda: cell.getState().contains(pyatspi.STATE_SELECTED))

    def name_dialog(self, name):
        """Types `name` into the folder-name dialog and presses OK."""
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG)
        field = wait_find(dialog, pyatspi.ROLE_TEXT, "フォルダ名")
        field.queryEditableText().setTextContents(name)
        wait_for("the name typed", lambda: text_of(field) == name)
        title = dialog.name
        do_action(wait_find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, title)

    def folder_dialog(self, title, folder, button, copy=False):
        """Chooses `folder` in the folder dialog `title` (copying when `copy`) and presses `button`."""
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG, title)
        targets = wait_find(dialog, pyatspi.ROLE_TREE, "フォルダを選択してください")
        cell = wait_find(targets, pyatspi.ROLE_TABLE_CELL, folder)
        x, y = centre(cell)
        xdotool("mousemove", x, y, "click", "1")
        wait_for("%r chosen" % folder, lambda: cell.getState().contains(pyatspi.STATE_SELECTED))
        if copy:
            do_action(wait_find(dialog, pyatspi.ROLE_RADIO_BUTTON, "コピーする"), "Toggle")
        do_action(wait_find(dialog, pyatspi.ROLE_PUSH_BUTTON, button), "Press")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, title)

    def choose_directory(self, title, path):
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG, title)
        fields = [node for node in walk_showing(dialog) if node.getRole() == pyatspi.ROLE_TEXT
                  and node.getState().contains(pyatspi.STATE_EDITABLE)]
        field = fields[-1]
        field.queryEditableText().setTextContents(str(path))
        wait_for("the path typed", lambda: text_of(field) == str(path))
        buttons = [node for node in walk_showing(dialog) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON
                   and node.name.startswith("選択")]
        do_action(buttons[0], "Press")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, title)

    def click_tree_row(self, name):
        cell = self.tree_cell(name)
        x, y = centre(cell)
        xdotool("mousemove", x, y, "click", "1")
        wait_for("the tree's row %r selected" % name, lambda: cell.getState().contains(pyatspi.STATE_SELECTED))

    def key(self, keys):
        """A key pressed on the window: the pointer rests on the window, which then has the keyboard."""
        xdotool("key", "--clearmodifiers", keys)

    def checked_item(self, row, name):
        menu = self.right_click(self.tree_cell(row))
        items = [node for node in walk_showing(menu) if node.name == name]
        ticked = bool(items) and items[0].getState().contains(pyatspi.STATE_CHECKED)
        names = item_names(menu)
        self.close_menu(menu)
        return ticked or seen("%r not ticked in %s" % (name, names))

    def choose_files(self, title, folder, names):
        """Opens `names` of `folder` in the file chooser `title`, typed as quoted full paths."""
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG, title)
        field = wait_find(dialog, pyatspi.ROLE_TEXT, lambda name: name.startswith("ファイル名"))
        open_button = wait_find(dialog, pyatspi.ROLE_PUSH_BUTTON, lambda name: name.startswith("開く"), enabled=False)
        text = " ".join('"%s"' % (folder / name) for name in names)
        field.queryEditableText().setTextContents(text)
        wait_for("the text typed", lambda: text_of(field) == text)
        wait_for("開く enabled", lambda: open_button.getState().contains(pyatspi.STATE_ENABLED))
        do_action(open_button, "Press")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, title)

    def list_menu(self, subject, choice, name=MAIL_LIST):
        """Right-clicks the row of `subject` in the list `name` (it stays selected) and chooses `choice`."""
        cell = wait_find(self.mail_list(name), pyatspi.ROLE_TABLE_CELL, subject)
        self.reveal(self.mail_list(name), cell)
        self.choose(self.right_click(cell), choice)

    def rows(self, name=MAIL_LIST):
        """The subjects of the rows of the list `name`."""
        table = self.mail_list(name)
        column = column_names(table).index("件名")
        return [row[column] for row in table_rows(table)]

    def show_folder(self, name, count):
        self.click_tree_row(name)
        wait_for("%d rows in %r" % (count, name), lambda: len(table_rows(self.mail_list())) == count
                 or seen("%d rows" % len(table_rows(self.mail_list()))))

    def files(self, folder):
        return sorted(path.name for path in folder.iterdir() if path.suffix == ".eml") if folder.is_dir() else []

    def opened(self):
        """The local files the program handed to the desktop's opener, in order."""
        if not self.opened_list.is_file():
            return []
        return [Path(urllib.parse.unquote(urllib.parse.urlparse(line).path))
                for line in self.opened_list.read_text().splitlines() if line]

    # --- The steps -------------------------------------------------------------------------------

    @step
    def menu_bar(self):
        """The nine popups of the menu bar list their items"""
        bar = wait_find(self.main, pyatspi.ROLE_MENU_BAR)
        expect("the nine popups in order", [node.name for node in children(bar)] == [t for t, _ in MENU_BAR],
               [node.name for node in children(bar)])
        for title, wanted in MENU_BAR:
            menu = self.bar_popup(title)
            names = item_names(menu)
            expect("the items of %r" % title, names[:len(wanted)] == wanted, names)
            self.close_menu(menu)

    @step
    def copy_with_ctrl(self):
        """The mail-operations popup lists the folders once each time; with Ctrl held it copies"""
        self.click_row("Report 100")
        for _ in range(2):
            menu = self.bar_popup(MENU_BAR[4][0])
            names = item_names(menu)
            expect("the header and the folders once", names[-len(HOME_SUBFOLDERS) - 1:] == ["移動"] + HOME_SUBFOLDERS
                   and names.count("\u3000Keep") == 1, names)
            self.close_menu(menu)
        xdotool("keydown", "ctrl")
        try:
            menu = self.bar_popup(MENU_BAR[4][0])
            names = item_names(menu)
            expect("the header コピー while Ctrl is held", "コピー" in names and "移動" not in names, names)
            self.choose(menu, "\u3000Keep")
        finally:
            xdotool("keyup", "ctrl")
        self.answer("1 件コピーしました")
        copied = self.files(self.recv / "Keep")
        expect("the chosen mail copied into Keep", len(copied) == 1 and copied[0].startswith("m100_"), copied)
        expect("the mail still in home", len(self.files(self.recv / "home")) == HOME_MAILS,
               self.files(self.recv / "home"))

    @step
    def tree_popups(self):
        """Right clicks on the tree give each kind of row its popup"""
        cases = [
            ("home", ["受信する(R)...", "フォルダをカスタマイズする(C)...", "サブフォルダを作成する(S)...",
                      "表示位置を変更する"], ["フォルダ名を変更する(H)...", "フォルダを削除する(D)"]),
            ("Archive", ["サブフォルダを作成する(S)...", "フォルダ名を変更する(H)...", "フォルダを削除する(D)",
                         "振り分け条件を設定する(O)..."], ["受信する(R)..."]),
            ("Keep", ["自動回送を開始する(現在停止中)(L)", "メールファイルをインポートする(I)..."], []),
            ("ごみ箱", ["ごみ箱を空にする(D)", "フォルダをカスタマイズする(C)..."], ["全てのメールを表示する(M)"]),
            ("迷惑ﾒｰﾙ", ["迷惑メールフォルダを空にする(D)", "全てのメールを表示する(M)"], []),
            ("ﾒｰﾙﾌｫﾙﾀﾞ", ["新規フォルダの作成(N)...", "外部フォルダ（固定ﾄﾞﾗｲﾌﾞ）の登録(F)...",
                          "外部フォルダ（起動ﾄﾞﾗｲﾌﾞ）の登録(R)..."], []),
        ]
        for row, present, absent in cases:
            names = self.tree_menu(row)
            expect("%r's popup with %s and without %s" % (row, present, absent),
                   all(name in names for name in present) and not any(name in names for name in absent), names)
        # What a folder rules out is offered greyed: Archive holds a sub-folder, so it cannot be
        # deleted, and it shows every mail already.
        greyed = self.greyed_tree_items("Archive")
        expect("Archive's delete and its shown filter greyed",
               "フォルダを削除する(D)" in greyed and "全てのメールを表示する(M)" in greyed, greyed)

    def greyed_tree_items(self, row):
        """The names of the items `row`'s tree popup shows greyed."""
        menu = self.right_click(self.tree_cell(row))
        greyed = [node.name for node in children(menu)
                  if node.getRole() != pyatspi.ROLE_SEPARATOR and not node.getState().contains(pyatspi.STATE_ENABLED)]
        self.close_menu(menu)
        return greyed


    @step
    def create_subfolder(self):
        """A sub-folder made from Keep's popup shows in the tree"""
        self.tree_menu("Keep", "サブフォルダを作成する(S)...")
        self.name_dialog("New")
        wait_for("the directory Keep/New", lambda: (self.recv / "Keep/New").is_dir())
        self.tree_cell("New")

    @step
    def rename_nested(self):
        """Renaming Archive takes its nested folder and the trash row of its mail along"""
        self.tree_menu("Archive", "フォルダ名を変更する(H)...")
        self.name_dialog("Current")
        self.tree_cell("Current")
        expect("the nested folder's mail under the new name", (self.recv / "Current/Old/m300_00000000.eml").is_file(),
               sorted(str(path) for path in self.recv.rglob("*.eml")))
        dust = self.data / "Mail/Dust"
        expect("the trash row's file under the new name", (dust / "Current/Old/t400_00000000.eml").is_file()
               and not (dust / "Archive").exists(), sorted(str(path) for path in dust.rglob("*")))
        expect("no folder left under the old name", not (self.recv / "Archive").exists(),
               sorted(path.name for path in self.recv.iterdir()))

    @step
    def delete_refusals(self):
        """Deleting is greyed for a folder with rows and refused for a filtered one; an empty one goes"""
        greyed = self.greyed_tree_items("Keep")
        expect("Keep's delete greyed while it holds mails", "フォルダを削除する(D)" in greyed, greyed)
        # Alt+F2 shows New's unread mails only: the popup ticks that filter.
        self.click_tree_row("New")
        self.key("alt+F2")
        wait_for("the unread filter ticked", lambda: self.checked_item("New", "未読メールのみ表示する(Y)"))
        self.tree_menu("New", "フォルダを削除する(D)")
        self.answer("表示モードを全メール表示に切り替えてから削除してください。")
        self.tree_menu("New", "全てのメールを表示する(M)")
        wait_for("every mail shown", lambda: self.checked_item("New", "全てのメールを表示する(M)"))
        self.tree_menu("New", "フォルダを削除する(D)")
        self.answer("メールフォルダを削除しますか?")
        wait_for("the directory Keep/New gone", lambda: not (self.recv / "Keep/New").exists())
        self.tree_cell("Keep")
        expect("no row New in the tree", "New" not in [row[0] for row in table_rows(self.tree())],
               table_rows(self.tree()))

    @step
    def trash_outlives_its_folder(self):
        """A folder deleted after its mail went to the trash leaves that mail in the trash, to be restored elsewhere"""
        self.tree_menu("Keep", "サブフォルダを作成する(S)...")
        self.name_dialog("Short")
        wait_for("the directory Keep/Short", lambda: (self.recv / "Keep/Short").is_dir())
        self.show_folder("home", HOME_MAILS)
        self.list_menu("Report 104", "このメールをメールフォルダに複写または移動する(J)...")
        self.folder_dialog("フォルダへのコピー", "Short", "実行", copy=True)
        self.answer("1 件コピーしました")
        wait_for("the copy in Keep/Short", lambda: len(self.files(self.recv / "Keep/Short")) == 1)
        self.show_folder("Short", 1)
        self.click_row("Report 104")
        self.key("Delete")
        mirror = self.data / "Mail/Dust/Keep/Short"
        wait_for("the mail in the trash", lambda: len(self.files(mirror)) == 1)

        self.tree_menu("Short", "フォルダを削除する(D)")
        self.answer("メールフォルダを削除しますか?")
        wait_for("the directory Keep/Short gone", lambda: not (self.recv / "Keep/Short").exists())
        expect("the deleted mail kept in the trash", len(self.files(mirror)) == 1, self.files(mirror))

        self.click_tree_row("ごみ箱")
        wait_for("its row in the trash", lambda: "Report 104" in self.rows(TRASH_LIST)
                 or seen("the rows %s" % self.rows(TRASH_LIST)))
        self.list_menu("Report 104", "このメールを戻す(R)", TRASH_LIST)
        self.folder_dialog("ごみ箱から戻す", "Keep", "戻す")
        wait_for("the mail back in Keep", lambda: any(name.startswith("m104_") for name in self.files(self.recv / "Keep"))
                 or seen("%s" % self.files(self.recv / "Keep")))
        expect("nothing left in the trash mirror", self.files(mirror) == [], self.files(mirror))

    @step
    def register_and_exclude(self):
        """An outside directory registered shows in the tree; a second time it is refused; excluded it goes"""
        outside = self.work / "outside/Box"
        for attempt in range(2):
            self.tree_menu("ﾒｰﾙﾌｫﾙﾀﾞ", "外部フォルダ（固定ﾄﾞﾗｲﾌﾞ）の登録(F)...")
            self.choose_directory("メールフォルダに登録する外部フォルダを選択してください", outside)
            if attempt == 0:
                self.tree_cell("Box")
        self.answer("既に登録されているフォルダです")
        self.tree_menu("Box", "フォルダをメールフォルダから除外する(V)")
        self.answer("メールフォルダの対象から除外します")
        wait_for("no row Box", lambda: "Box" not in [row[0] for row in table_rows(self.tree())])
        expect("the directory kept", outside.is_dir(), outside)

    @step
    def sorting_rules(self):
        """The sorting rules dialog's OK writes the folder's custom.txt"""
        settings = self.recv / "Current/custom.txt"
        before = settings.stat().st_mtime_ns if settings.exists() else None
        self.tree_menu("Current", "振り分け条件を設定する(O)...")
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG, "自動振り分け条件")
        do_action(wait_find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, "自動振り分け条件")
        wait_for("custom.txt written", lambda: settings.is_file() and settings.stat().st_mtime_ns != before)

    @step
    def forwarding(self):
        """Forwarding starts and stops from Keep's popup"""
        self.tree_menu("Keep", "自動回送を開始する(現在停止中)(L)")
        self.answer("への自動回送メールを開始しました")
        self.tree_menu("Keep", "自動回送を停止する(現在運用中)(L)")
        self.answer("自動回送メールを停止しました")
        self.tree_menu("Keep", "自動回送を開始する(現在停止中)(L)")
        self.answer("への自動回送メールを開始しました")


    @step
    def export_mails(self):
        """The ten mails of home, two of them sealed, exported: python's email reads each as it was written"""
        target = self.work / "export"
        target.mkdir()
        self.show_folder("home", HOME_MAILS)
        self.click_row("Report 100")
        self.key("ctrl+a")
        table = self.mail_list()
        wait_for("every row selected", lambda: table.queryTable().nSelectedRows == HOME_MAILS
                 or seen("%d selected" % table.queryTable().nSelectedRows))
        self.list_menu("Report 104", "このメールをエクスポートする(E)")
        self.choose_directory("エクスポートするフォルダを指定する", target)
        wait_for("ten files exported", lambda: len(self.files(target)) == HOME_MAILS
                 or seen("%s" % self.files(target)))

        sealed = [path.name for path in (self.recv / "home").glob("*.eml") if path.read_bytes().startswith(b"VELMSEAL1")]
        expect("two of home's mails stored sealed", len(sealed) == 2, sealed)
        # Each mail of the fixture is known by its number: its headers and body follow from it.
        wanted = set(range(100, 100 + HOME_MAILS))
        for path in sorted(target.glob("*.eml")):
            mail = email.message_from_bytes(path.read_bytes(), policy=email.policy.default)
            found = re.fullmatch(r"<home(\d+)@example.jp>", str(mail["Message-ID"]))
            number = int(found.group(1)) if found else None
            expect("%s one of home's mails, once" % path.name, number in wanted, mail["Message-ID"])
            wanted.discard(number)
            for header, value in (("From", "Sender %d <s%d@example.jp>" % (number, number)),
                                  ("To", "home@example.jp"), ("Subject", "Report %d" % number),
                                  ("Date", "Mon, 14 Dec 2026 10:00:00 +0900")):
                expect("%s's %s" % (path.name, header), str(mail[header]) == value, str(mail[header]))
            body = mail.get_body(("plain",)).get_content().replace("\r\n", "\n")
            expect("%s's body" % path.name, body == "本文 %d です。\n" % number, body)

    @step
    def import_mails(self):
        """Twenty mails made by mpack imported into Keep show as its rows"""
        source = self.work / "import"
        source.mkdir()
        names = []
        for number in range(1, IMPORTED_MAILS + 1):
            text = source / ("note%02d.txt" % number)
            text.write_text("取り込むメモ %d\n" % number, encoding="utf-8")
            names.append("mail%02d.eml" % number)
            subprocess.run(["mpack", "-s", "Imported %02d" % number, "-o", str(source / names[-1]), str(text)],
                           check=True, timeout=30)
        before = self.files(self.recv / "Keep")
        self.tree_menu("Keep", "メールファイルをインポートする(I)...")
        self.choose_files("メールファイルの選択", source, names)
        wait_for("twenty more files in Keep", lambda: len(self.files(self.recv / "Keep")) == len(before) + IMPORTED_MAILS
                 or seen("%d files" % len(self.files(self.recv / "Keep"))))
        imported = sorted(set(self.files(self.recv / "Keep")) - set(before))
        say("   imported as %s" % imported[:3])
        expect("names of mail files", all(re.fullmatch(r"[0-9A-Za-z]+_[0-9A-Za-z]{8}\.eml", name) for name in imported),
               imported)
        self.show_folder("Keep", len(before) + IMPORTED_MAILS)
        expect("the subjects in the rows", all(("Imported %02d" % n) in self.rows() for n in range(1, 21)),
               self.rows())

    @step
    def paste_twice(self):
        """A mail copied to the clipboard pastes into no folder that has it: one message each time"""
        self.show_folder("home", HOME_MAILS)
        self.list_menu("Report 100", "このメールをクリップボードにコピーする(C)")
        wait_for("the copy list", lambda: (self.data / "copyf.txt").is_file() or any(self.data.rglob("copyf.txt")))
        keep = len(self.files(self.recv / "Keep"))
        for folder, count in (("Keep", keep), ("home", HOME_MAILS)):
            self.show_folder(folder, count)
            self.list_menu(self.rows()[0], "クリップボードを貼り付ける")
            self.answer("同名のファイルが存在します。")
            expect("nothing added to %s" % folder, len(self.files(self.recv / folder)) == count,
                   self.files(self.recv / folder))

    @step
    def keys(self):
        """Keys: Tab between tree and list, F1 help, Ctrl+Shift+X back, Delete to the trash, Ctrl+N compose, Ctrl+M receive"""
        self.show_folder("home", HOME_MAILS)
        tree, table = self.tree(), self.mail_list()
        focused = lambda node: node.getState().contains(pyatspi.STATE_FOCUSED)
        self.click_tree_row("home")
        wait_for("the tree focused", lambda: focused(tree))
        self.key("Tab")
        wait_for("the list focused after Tab", lambda: focused(table))
        self.key("Tab")
        wait_for("the tree focused after Tab", lambda: focused(tree))

        # F1 on an account's folder: that folder's page beside the help menu, from the help folder
        # beside the program.
        before = len(self.opened())
        self.key("F1")
        frame = wait_for("the help opened", lambda: self.opened()[before:] or seen("opened %s" % self.opened()))[0]
        page = frame.read_bytes().decode("cp932")
        view = re.search(r'<FRAME src="file://([^"]+)" name="view">', page)
        expect("the frame page's view", view is not None, page)
        shown = Path(urllib.parse.unquote(view.group(1)))
        expect("the folder's page", shown == Path(self.options.program).resolve().parent / "help/fol_recv.htm",
               shown)
        expect("a page that exists", shown.is_file(), shown)

        # Ctrl+Shift+X goes back to the view shown before: from the trash to home.
        self.click_tree_row("ごみ箱")
        self.mail_list(TRASH_LIST)
        self.key("ctrl+shift+x")
        wait_for("home shown again", lambda: len(self.rows()) == HOME_MAILS and "Report 101" in self.rows()
                 or seen("the rows %s" % self.rows()))

        self.click_row("Report 105")
        self.key("Delete")
        wait_for("nine mails in home", lambda: len(self.files(self.recv / "home")) == HOME_MAILS - 1)
        wait_for("the mail in the trash", lambda: any(path.name.startswith("m105_")
                                                      for path in (self.data / "Mail/Dust").rglob("*.eml")))

        self.key("ctrl+n")
        compose = self.copy.wait_top(pyatspi.ROLE_FRAME, "新規作成")
        do_action(compose, "Close")
        self.copy.wait_gone(pyatspi.ROLE_FRAME, "新規作成")

        self.key("ctrl+m")
        wait_for("the server's mails received", lambda: len(self.files(self.recv / "home")) == HOME_MAILS - 1 + SERVER_MAILS
                 or seen("%d files" % len(self.files(self.recv / "home"))))


    @step
    def fifty_folders(self):
        """With 50 folders no popup offers another; popup 4 lists the 49 user folders once"""
        self.copy.kill()
        self.copy = ProgramCopy("full", self.options.program, Path(self.options.full), Path(self.options.logs))
        self.copy.start()
        self.main = self.copy.main_window()
        for row in ("home", "F49"):
            names = self.tree_menu(row)
            expect("no sub-folder item for %r" % row, "サブフォルダを作成する(S)..." not in names
                   and "フォルダをカスタマイズする(C)..." in names, names)
        self.click_row("Only")
        menu = self.bar_popup(MENU_BAR[4][0])
        names = item_names(menu)
        folders = ["\u3000F%02d" % n for n in range(1, 50)]
        expect("the 49 folders once, in order", [name for name in names if name.startswith("\u3000")] == folders,
               names)
        self.close_menu(menu)

    def start_views(self):
        """Which of the views the start options can hide show now: the quick search, the tool view's
        tabs and the main buttons."""
        showing = list(walk_showing(self.main))
        return {
            "quick search": any(node.name == "クイック検索の文字列" for node in showing),
            "tool view": any(node.name == "ツールビューの切り替え" for node in showing),
            # Read as its caption, without the key letter glued to it on the screen ("受信R").
            "main buttons": any(node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "受信" for node in showing),
        }

    @step
    def start_without_views(self):
        """With the three start options on, the window starts without the quick search, the tool view and
        the main buttons"""
        shown = self.start_views()
        expect("the three views shown by default", all(shown.values()), shown)
        self.copy.kill()
        settings = Path(self.options.full) / "IniFile.txt"
        lines = settings.read_bytes().split(b"\r\n")
        bits = {b"BpFlag": 0x4000, b"BpFlag2": 0x4 | 0x8}
        for index, line in enumerate(lines):
            key, _, value = line.partition(b"=")
            if key in bits:
                lines[index] = key + b"=" + str(int(value) | bits.pop(key)).encode()
        expect("both option words in the settings", not bits, bits)
        settings.write_bytes(b"\r\n".join(lines))
        self.copy = ProgramCopy("hidden", self.options.program, Path(self.options.full), Path(self.options.logs))
        self.copy.start()
        self.main = self.copy.main_window()
        wait_for("the start's views hidden", lambda: not any(self.start_views().values())
                 or seen("showing: %s" % self.start_views()))


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(MenuWalk, ('program', 'data', 'logs', 'work', 'full')))
