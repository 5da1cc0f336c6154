"""Broadcast mail in Velmarquist, worked through the accessibility bus (AT-SPI).

Started by BroadcastWalkTest under dbus-run-session on a private X display, over a data folder
with one account that sends through the private submission service, a CSV roster of three
members and a body file with the name placeholder. It opens the broadcast page from the folder
tree, picks the roster (the drop-down's list opens through its action; the item is clicked at the
extents the bus gives, as the bus offers no way to choose it), copies the whole roster into the
send box, previews the first row (its To and Subject carry the member's name), sends, and waits
until the box is empty and each member's personal mail has reached the sink. The helpers of
walk.py beside this file find controls by role and name and poll every condition.

Run as: dbus-run-session -- /usr/bin/python3 broadcast_walk.py --program P --data D --logs DIR
        --sink MAILDIR
"""

import email
import email.policy
import subprocess
import sys
from pathlib import Path

import pyatspi

from walk import (ProgramCopy, Progress, WalkFailed, children, do_action, find_all, press, readable_text,
                  run_one_copy_walk, seen, select_cell, step, table_rows, wait_find, wait_for)

ROSTER = "会員.csv"
# The roster's members as the CSV file names them: the address and the name each mail greets.
MEMBERS = {"one@example.jp": "一郎", "two@example.jp": "二郎", "three@example.jp": "三郎"}
ROSTER_LIST = "送信名簿の一覧"
SEND_BOX = "送信BOXの一覧"
COPY_ROSTER = "送信名簿全体を送信BOXにコピーします"


def click_at(node):
    """A left click in the middle of what the bus says the node covers."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", "1"], check=True, timeout=30)


class BroadcastWalk:
    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, Path(options.data), logs)

    def run(self):
        self.copy.start()
        main = self.open_page()
        self.pick_roster(main)
        self.fill_box(main)
        self.preview(main)
        self.send(main)
        self.check_sink()

    @step
    def open_page(self):
        """The broadcast page opens from its row of the folder tree"""
        main = self.copy.main_window()
        tree = wait_find(main, pyatspi.ROLE_TREE, "リストの表示を切り替えます")
        rows = table_rows(tree)
        names = [row[0] for row in rows]
        if "同報ﾒｰﾙ" not in names:
            raise WalkFailed("%s: no broadcast row in the tree %s" % (Progress.step, names))
        select_cell(tree.queryTable().getAccessibleAt(names.index("同報ﾒｰﾙ"), 0))
        wait_find(main, pyatspi.ROLE_TREE, ROSTER_LIST)
        return main

    @step
    def pick_roster(self, main):
        """Picking the CSV roster lists its three members"""
        combo = wait_for("the roster drop-down", lambda: next(iter(find_all(main, pyatspi.ROLE_COMBO_BOX)), None))
        do_action(combo, "Press")
        entries = list(children(combo))[0]
        item = wait_for("the roster's entry", lambda: next(
            (node for node in children(entries) if node.name == ROSTER and node.getState().contains(
                pyatspi.STATE_SHOWING)), None) or seen("the entries %s" % [node.name for node in children(entries)]))
        click_at(item)
        roster = wait_find(main, pyatspi.ROLE_TREE, ROSTER_LIST)
        wait_for("three members", lambda: sorted(row[0] for row in table_rows(roster)) == sorted(MEMBERS)
                 or seen("the roster's rows %s" % table_rows(roster)))

    @step
    def fill_box(self, main):
        """The whole roster goes into the send box"""
        press(main, pyatspi.ROLE_PUSH_BUTTON, COPY_ROSTER)
        box = wait_find(main, pyatspi.ROLE_TREE, SEND_BOX)
        wait_for("three rows in the box", lambda: sorted(row[0] for row in table_rows(box)) == sorted(MEMBERS)
                 or seen("the box's rows %s" % table_rows(box)))

    @step
    def preview(self, main):
        """The preview of a row greets its member by name in To and Subject"""
        press(main, pyatspi.ROLE_PUSH_BUTTON, "ﾌﾟﾚﾋﾞｭｰ")
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG, "同報メールのプレビュー")
        to = wait_find(dialog, pyatspi.ROLE_TEXT, "宛先")
        subject = wait_find(dialog, pyatspi.ROLE_TEXT, "件名")

        def greeted():
            address = next((a for a in MEMBERS if a in readable_text(to)), None)
            if address is None:
                return seen("To holds %r" % readable_text(to))
            name = MEMBERS[address]
            return (name in readable_text(to) and name in readable_text(subject)) or seen(
                "To %r, Subject %r" % (readable_text(to), readable_text(subject)))

        wait_for("the member's name in To and Subject", greeted)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "閉じる")
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, "同報メールのプレビュー")

    @step
    def send(self, main):
        """送信 mails the box: it empties, and the run ends with its report"""
        # "送信" names more than one button; the page's own says what it sends.
        button = wait_for("the send box's 送信", lambda: next(
            (node for node in find_all(main, pyatspi.ROLE_PUSH_BUTTON, "送信")
             if node.description == "送信BOX内のアイテムを送信します"), None))
        do_action(button, "Press")
        self.answer("3 件のメールを送信します", "OK")
        box = wait_find(main, pyatspi.ROLE_TREE, SEND_BOX)
        self.answer("送信が終了しました", "キャンセル")
        wait_for("an empty box", lambda: not table_rows(box) or seen("the box's rows %s" % table_rows(box)))

    def answer(self, message, button):
        def probe():
            found = [box for box, text in self.copy.alerts() if message in text]
            return found[0] if found else seen("the messages: %s" % [text for box, text in self.copy.alerts()])

        box = wait_for("the message %r" % message, probe)
        press(box, pyatspi.ROLE_PUSH_BUTTON, button)
        wait_for("the message %r closed" % message,
                 lambda: not any(message in text for box, text in self.copy.alerts()))

    @step
    def check_sink(self):
        """Each member got one mail that greets them by name"""
        arrived = Path(self.options.sink) / "new"

        def mails():
            found = [email.message_from_bytes(path.read_bytes(), policy=email.policy.default)
                     for path in sorted(arrived.iterdir())] if arrived.is_dir() else []
            return found if len(found) >= len(MEMBERS) else seen("%d mails at the sink" % len(found))

        got = {}
        for mail in wait_for("a mail for each member", mails):
            address = str(mail["To"].addresses[0].addr_spec)
            if address in got:
                raise WalkFailed("%s: %s got two mails" % (Progress.step, address))
            got[address] = mail
        if sorted(got) != sorted(MEMBERS):
            raise WalkFailed("%s: the sink holds mails to %s" % (Progress.step, sorted(got)))
        for address, mail in got.items():
            name = MEMBERS[address]
            for what, text in (("To", str(mail["To"])), ("Subject", str(mail["Subject"])),
                               ("body", mail.get_body(("plain",)).get_content())):
                if name not in text:
                    raise WalkFailed("%s: the %s of the mail to %s lacks %s: %r" % (Progress.step, what, address,
                                                                                   name, text))


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(BroadcastWalk, ('program', 'data', 'logs', 'sink')))
