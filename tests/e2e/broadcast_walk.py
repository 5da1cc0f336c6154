"""Broadcast mail in Velmarquist, worked through the accessibility bus (AT-SPI).

Started by BroadcastWalkTest under dbus-run-session on a private X display, over a data folder
with the unfinished preset account first and the user's own account below it, which sends through
the private submission service, and a CSV roster of three members; the body is the sample the
program writes as it starts. It opens the broadcast page from the folder tree, picks the roster
(the drop-down's list opens through its action; the item is clicked at the extents the bus gives,
as the bus offers no way to choose it), copies the whole roster into the send box, previews the
first row (its To and the sample's greeting carry the member's name, the honorific once), sends,
and waits until the box is empty and each member's personal mail has reached the sink through the
user's account. Then it writes a new mail in the compose window and sends it, and the folder
tree's sent-items count follows at once. Any message box the walk does not expect fails it at
once: a send through a server the user never chose would show one. The helpers of walk.py beside
this file find controls by role and name and poll every condition.

Run as: dbus-run-session -- /usr/bin/python3 broadcast_walk.py --program P --data D --logs DIR
        --sink MAILDIR
"""

import email
import email.policy
import subprocess
import sys
from pathlib import Path

import pyatspi

from walk import (SEND_QUESTION, SENT_ITEMS, SENT_REPORT, ProgramCopy, Progress, WalkFailed, children, do_action,
                  find_all, folder_tree, press, read_tree_count, readable_text, run_one_copy_walk, seen, select_cell,
                  step, table_rows, text_of, type_into, wait_find, wait_for, wait_tree_count)

ROSTER = "会員.csv"
# The roster's members as the CSV file names them: the address and the name each mail greets.
MEMBERS = {"one@example.jp": "一郎", "two@example.jp": "二郎", "three@example.jp": "三郎"}
ROSTER_LIST = "送信名簿の一覧"
SEND_BOX = "送信BOXの一覧"
COPY_ROSTER = "送信名簿全体を送信BOXにコピーします"
# What the first start puts into the data folder: the preset account's row and the sample body.
PRESET_ACCOUNT = "GMail"
PRESET_SERVER = "gmail"
SAMPLE_BODY = Path("Doho/Text/同報メールのサンプル.txt")
SAMPLE_SUBJECT = "同報メールのサンプル"
HONORIFIC = "様"
# The user's own account, the only one that may send.
OWN_ACCOUNT = "home"
OWN_ADDRESS = "taro@example.jp"
OWN_SERVER = "127.0.0.1"
SENT_LIST = "過去に送信したメールの一覧リストです"
NEW_RECIPIENT = "hanako@example.jp"
NEW_SUBJECT = "会議の日程について"
NEW_BODY = "来週の会議は水曜日です。\n"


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
        self.sent_before = 0

    def run(self):
        self.copy.start()
        self.check_first_start()
        main = self.open_page()
        self.pick_roster(main)
        self.fill_box(main)
        self.preview(main)
        self.send(main)
        self.check_sink()
        self.check_log()
        self.send_new_mail()
        self.check_new_mail()

    @step
    def check_first_start(self):
        """The preset account comes before the user's own, and the program wrote its sample body"""
        main = self.copy.main_window()

        def accounts():
            names = [row[0] for row in table_rows(folder_tree(main))]
            return names if PRESET_ACCOUNT in names and OWN_ACCOUNT in names else seen("the tree %s" % names)

        names = wait_for("both accounts in the tree", accounts)
        if names.index(PRESET_ACCOUNT) > names.index(OWN_ACCOUNT):
            raise WalkFailed("%s: the preset account is not first: %s" % (Progress.step, names))
        sample = Path(self.options.data) / SAMPLE_BODY
        wait_for("the sample body %s" % sample, sample.is_file)
        self.copy.check_alerts()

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
        """The preview of a row greets its member by name in To and in the sample's first line"""
        press(main, pyatspi.ROLE_PUSH_BUTTON, "ﾌﾟﾚﾋﾞｭｰ")
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG, "同報メールのプレビュー")
        to = wait_find(dialog, pyatspi.ROLE_TEXT, "宛先")
        subject = wait_find(dialog, pyatspi.ROLE_TEXT, "件名")
        body = wait_find(dialog, pyatspi.ROLE_TEXT, "本文")

        def greeted():
            address = next((a for a in MEMBERS if a in readable_text(to)), None)
            if address is None:
                return seen("To holds %r" % readable_text(to))
            return (MEMBERS[address] in readable_text(to) and readable_text(subject) == SAMPLE_SUBJECT
                    and greets(readable_text(body), MEMBERS[address])) or seen(
                "To %r, Subject %r, body %r" % (readable_text(to), readable_text(subject), readable_text(body)))

        wait_for("the member's name in To and the body", greeted)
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
        question, report = "3 件のメールを送信します", "送信が終了しました"
        self.copy.answer(question, "OK", also_expected=[report])
        box = wait_find(main, pyatspi.ROLE_TREE, SEND_BOX)
        self.copy.answer(report, "キャンセル", also_expected=[question])
        wait_for("an empty box", lambda: not table_rows(box) or seen("the box's rows %s" % table_rows(box)))

    def sink_mails(self, count):
        """The mails at the sink once there are `count`; any message box meanwhile fails the step."""
        arrived = Path(self.options.sink) / "new"

        def mails():
            self.copy.check_alerts()
            found = [email.message_from_bytes(path.read_bytes(), policy=email.policy.default)
                     for path in sorted(arrived.iterdir())] if arrived.is_dir() else []
            return found if len(found) >= count else seen("%d mails at the sink" % len(found))

        return wait_for("%d mails at the sink" % count, mails)

    @step
    def check_sink(self):
        """Each member got one mail from the user's account that greets them by name"""
        got = {}
        for mail in self.sink_mails(len(MEMBERS)):
            address = str(mail["To"].addresses[0].addr_spec)
            if address in got:
                raise WalkFailed("%s: %s got two mails" % (Progress.step, address))
            got[address] = mail
        if sorted(got) != sorted(MEMBERS):
            raise WalkFailed("%s: the sink holds mails to %s" % (Progress.step, sorted(got)))
        for address, mail in got.items():
            name = MEMBERS[address]
            body = mail.get_body(("plain",)).get_content()
            expect("the mail to %s from %s" % (address, OWN_ADDRESS), OWN_ADDRESS in str(mail["From"]), mail["From"])
            expect("the mail to %s names %s in To" % (address, name), name in str(mail["To"]), mail["To"])
            expect("the sample's subject to %s" % address, str(mail["Subject"]) == SAMPLE_SUBJECT, mail["Subject"])
            expect("the sample's greeting of %s" % name, greets(body, name), body)

    @step
    def check_log(self):
        """The run's log names the user's server and no other"""
        logs = [path for path in (Path(self.options.data) / "Doho/Log").iterdir() if path.is_file()]
        expect("one log of the run", len(logs) == 1, [path.name for path in logs])
        text = logs[0].read_bytes().decode("cp932", errors="replace")
        expect("the user's server %s in the log" % OWN_SERVER, OWN_SERVER in text, text)
        expect("no %s server in the log" % PRESET_SERVER, PRESET_SERVER not in text.lower(), text)

    @step
    def send_new_mail(self):
        """A new mail written in the compose window goes out through the user's account"""
        main = self.copy.main_window()
        # Another row than the sent items' shows, so the count is the tree's own, not its list's.
        select_cell(wait_find(folder_tree(main), pyatspi.ROLE_TABLE_CELL, OWN_ACCOUNT))
        self.sent_before = read_tree_count(main, SENT_ITEMS)
        press(main, pyatspi.ROLE_PUSH_BUTTON, "新規")
        compose = self.copy.wait_top(pyatspi.ROLE_FRAME, "新規作成")
        sender = wait_find(compose, pyatspi.ROLE_TEXT, "差出人")
        wait_for("the user's address as the sender", lambda: OWN_ADDRESS in text_of(sender)
                 or seen("the sender %r" % text_of(sender)))
        type_into(compose, "TO", NEW_RECIPIENT)
        type_into(compose, "件名", NEW_SUBJECT)
        body = wait_find(compose, pyatspi.ROLE_TEXT, "本文")
        body.queryEditableText().insertText(0, NEW_BODY, len(NEW_BODY))
        wait_for("the typed body", lambda: text_of(body).startswith(NEW_BODY))
        press(compose, pyatspi.ROLE_PUSH_BUTTON, "メール送信")
        self.copy.answer(SEND_QUESTION, "OK", also_expected=[SENT_REPORT])
        self.copy.answer(SENT_REPORT, "OK", also_expected=[SEND_QUESTION])
        self.copy.wait_gone(pyatspi.ROLE_FRAME, "新規作成", stop_on_alert=True)

    @step
    def check_new_mail(self):
        """The sent-items count in the tree follows the send at once, and the mail reached the sink"""
        main = self.copy.main_window()
        wait_tree_count(main, SENT_ITEMS, self.sent_before + 1)
        mails = [mail for mail in self.sink_mails(len(MEMBERS) + 1) if str(mail["Subject"]) == NEW_SUBJECT]
        expect("one new mail at the sink", len(mails) == 1, len(mails))
        expect("the new mail to %s" % NEW_RECIPIENT, NEW_RECIPIENT in str(mails[0]["To"]), mails[0]["To"])
        expect("the new mail from %s" % OWN_ADDRESS, OWN_ADDRESS in str(mails[0]["From"]), mails[0]["From"])
        # The sent items' list holds what the count says.
        select_cell(wait_find(folder_tree(main), pyatspi.ROLE_TABLE_CELL, SENT_ITEMS))
        sent = wait_find(main, pyatspi.ROLE_TREE, SENT_LIST)
        wait_for("the new mail in the sent items' list", lambda: any(
            NEW_SUBJECT in row for row in table_rows(sent)) or seen("the rows %s" % table_rows(sent)))


def greets(body, name):
    """The sample's first line greets `name` with the honorific once."""
    return (name + " " + HONORIFIC + "へ") in body and (name + HONORIFIC) not in body


def expect(what, holds, seen_instead):
    if not holds:
        raise WalkFailed("%s: %s, but it is %r" % (Progress.step, what, seen_instead))


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(BroadcastWalk, ('program', 'data', 'logs', 'sink')))
