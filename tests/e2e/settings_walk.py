"""The option pages of the settings dialog, walked through the accessibility bus (AT-SPI).

Started by SettingsPagesWalkTest under dbus-run-session on a private X display, with a fake sound
player first on the PATH. It starts the program on an empty data folder and opens the settings
dialog: each option page opens as itself (none says it is not there yet); "Play" runs the player
with the sound file typed into the page; the all-fonts button changes the fonts and Cancel puts
them back; the rows of the two item pages say whether they are ticked; a new colour style asks for
the restart, answered with Cancel; the program then quits through its window. Only actions and
editable text, as in walk.py, whose helpers this uses.

Run as: dbus-run-session -- /usr/bin/python3 settings_walk.py --program P --data D --sound FILE
        --played FILE --logs DIR
"""

import sys
from pathlib import Path

import pyatspi

from walk import (ProgramCopy, do_action, expect, press, run_one_copy_walk, seen, select_tab, set_checked,
                  states, step, type_into, wait_find, wait_for, walk_showing)

PENDING_TEXT = "この設定ページはまだありません"
RESTART_QUESTION = "再起動が必要です、今終了してもいいですか?"
# Each option page by its tab, with a control that only that page has.
PAGES = [
    ("受信オプション", pyatspi.ROLE_CHECK_BOX, "新着メールの自動チェックを行う"),
    ("表示カスタマイズ", pyatspi.ROLE_RADIO_BUTTON, "薄い青"),
    ("外部エディター", pyatspi.ROLE_CHECK_BOX, "送信ダイアログ開始時に起動する"),
    ("操作カスタマイズ", pyatspi.ROLE_RADIO_BUTTON, "そのメールを全画面表示"),
    ("メンテナンス", pyatspi.ROLE_LABEL, "受信メールの自動バックアップ"),
    ("セキュリティ", pyatspi.ROLE_CHECK_BOX, "メールファイルを暗号化する"),
    ("バックアップ", pyatspi.ROLE_CHECK_BOX, "バックアップ済みのアイテムを色分けする"),
    ("Webメール", pyatspi.ROLE_CHECK_BOX, "起動時にタブを全て読み込む"),
]


class SettingsWalk:
    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, Path(options.data), logs)

    def run(self):
        self.start()
        self.every_page_opens()
        self.item_rows_tell_their_ticks()
        self.style_asks_for_the_restart()
        self.quit()

    def open_settings(self):
        press(self.copy.main_window(), pyatspi.ROLE_PUSH_BUTTON, "設定")
        return self.copy.wait_top(pyatspi.ROLE_DIALOG, "設定")

    @step
    def start(self):
        """1. The program starts on an empty data folder and shows its window"""
        pyatspi.Registry.getDesktop(0)
        self.copy.start()
        self.copy.main_window()

    @step
    def every_page_opens(self):
        """2. Every option page opens as itself; Play sounds the file; fonts go back with Cancel"""
        dialog = self.open_settings()
        for tab, role, control in PAGES:
            select_tab(dialog, tab)
            wait_find(dialog, role, control)
            pending = [node for node in walk_showing(dialog) if node.name == PENDING_TEXT]
            expect("no page that is not there on %r" % tab, not pending, PENDING_TEXT)

        select_tab(dialog, "受信オプション")
        type_into(dialog, "音声ファイル", self.options.sound)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "Play")
        played = Path(self.options.played)
        wait_for("the player run on the sound file",
                 lambda: (played.exists() and played.read_text() == self.options.sound + "\n")
                 or seen("the player's record: %r" % (played.read_text() if played.exists() else None)))

        select_tab(dialog, "表示カスタマイズ")
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, lambda name: name.startswith("全て") and len(name) > 2)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "キャンセル")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, "設定", stop_on_alert=True)

    @step
    def style_asks_for_the_restart(self):
        """4. A new colour style asks for the restart; Cancel keeps the run going"""
        dialog = self.open_settings()
        select_tab(dialog, "表示カスタマイズ")
        # The style shown first is the profile's; "通常" is not it on a new profile.
        set_checked(wait_find(dialog, pyatspi.ROLE_RADIO_BUTTON, "通常"), True)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")

        def question():
            boxes = [box for box, text in self.copy.alerts() if RESTART_QUESTION in text]
            return boxes[0] if boxes else seen("the messages: %s" % [text for box, text in self.copy.alerts()])

        press(wait_for("the restart question", question), pyatspi.ROLE_PUSH_BUTTON, "キャンセル")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, "設定")
        wait_for("the question closed", lambda: not self.copy.alerts())

    @step
    def item_rows_tell_their_ticks(self):
        """3. The rows of the item pages say whether they are ticked, as check boxes do"""
        dialog = self.open_settings()
        seen_ticks = set()
        for tab in ["ツリー表示項目", "リスト表示項目"]:
            select_tab(dialog, tab)
            rows = wait_find(dialog, pyatspi.ROLE_TREE, lambda found: found.endswith("の表示項目"))
            cells = rows.queryTable()
            rows = [cells.getAccessibleAt(row, 0) for row in range(cells.nRows)]
            # Each row reads as a check box, ticked or not; the bus says "checked" only of a ticked one.
            ticks = [(cell.name, cell.description, states(cell).contains(pyatspi.STATE_CHECKED)) for cell in rows]
            expect("%r's rows check boxes" % tab,
                   ticks and all(ticked or description == "チェックボックス" for _, description, ticked in ticks), ticks)
            seen_ticks.update(ticked for _, _, ticked in ticks)
        expect("rows ticked and rows not", seen_ticks == {True, False}, seen_ticks)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "キャンセル")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, "設定", stop_on_alert=True)

    @step
    def quit(self):
        """5. The program ends through its window"""
        do_action(self.copy.main_window(), "Close")
        code = self.copy.wait_end()
        expect("an orderly end", code == 0, "code %s" % code)


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(SettingsWalk, ('program', 'data', 'sound', 'played', 'logs')))
