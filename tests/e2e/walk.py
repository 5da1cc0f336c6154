"""A new user's walk through Velmarquist, driven only through the accessibility bus (AT-SPI).

Started by AccessibilityWalkTest under dbus-run-session on a private X display. It starts two
copies of the program on two empty data folders, sets up an account in copy A against the test's
dovecot, receives, replies, sends a mail with a text file attached (the tree's sent-items count
following each send at once), quits A and starts it again, and checks what reached the sink. Controls are found by role and accessible name and worked only
through the Action and EditableText interfaces (read through Text and the accessible names); no
mouse, no key events. Every condition is polled up to a generous bound; a failure names its step
and what was last seen.

Run as: dbus-run-session -- /usr/bin/python3 walk.py --program P --data-a A --data-b B
        --pop3-port N --smtp-port N --user U --password W --attachment FILE --sink MAILDIR --logs DIR
"""

import argparse
import email
import email.policy
import os
import re
import subprocess
import sys
import time
from pathlib import Path

import pyatspi
from gi.repository import Atspi, GLib

# Every wait ends as soon as its condition holds; the bound only turns a hang into a message. A
# program under the sanitizers on a machine busy with other builds can take minutes for a step.
WAIT_SECONDS = 300
POLL_SECONDS = 0.1
# What the accessibility calls themselves may take before they count as failed.
CALL_TIMEOUT_MS = 60000

EMOJI_SUBJECT = "漢字請求書 📄"
ACCENT_NAME = "Müller"
SERVER_MAILS = 20
ACCOUNT_NAME = "自宅"
SENT_ITEMS = "送信済み"
SEND_QUESTION = "メールを送信しますか？"
SENT_REPORT = "メール送信が完了しました"
REPLY_LINE = "お返事です。確認しました。"
NEW_SUBJECT = "メモを送ります"
NEW_BODY = "メモを添付します。\n"
NEW_RECIPIENT = "taro@example.jp"

# Qt's own English texts that must not show in a dialog of a Japanese program.
ENGLISH_TEXTS = {"Open", "Cancel", "Look in", "File name", "Files of type", "Save", "Yes", "No", "Close",
                 "Apply", "Back", "Forward", "Detail View", "List View", "Create New Folder", "Parent Directory",
                 "Name", "Size", "Type", "Date Modified", "Computer", "Help", "Abort", "Retry", "Ignore",
                 "Discard", "Reset", "Restore Defaults", "Save All", "Yes to All", "No to All"}
# The roles whose names are the texts a dialog shows: buttons, labels, captions of fields, headers.
TEXT_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
              pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX,
              pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_PANEL}


class WalkFailed(Exception):
    pass


class Progress:
    """The step under way and what the last look at the screen saw, for the failure message."""

    step = "start"
    last_seen = ""


def say(text):
    print(text, flush=True)


def seen(text):
    Progress.last_seen = text
    return None


def step(function):
    """Marks a function as one step of the walk: its docstring's first line names it."""

    def run(*args, **kwargs):
        Progress.step = function.__doc__.strip().splitlines()[0]
        Progress.last_seen = ""
        say("== " + Progress.step)
        started = time.monotonic()
        result = function(*args, **kwargs)
        say("   done in %.1f s" % (time.monotonic() - started))
        return result

    return run


def wait_for(what, probe, timeout=WAIT_SECONDS):
    """Polls `probe` until it answers something true and answers that. A call that fails on the
    bus (the program is busy, an object went away under the look) counts as not yet."""
    deadline = time.monotonic() + timeout
    Progress.last_seen = ""
    while True:
        try:
            result = probe()
        except (GLib.GError, RuntimeError, LookupError, AttributeError) as error:
            result = None
            seen("%s (%s)" % (Progress.last_seen, error))
        if result:
            return result
        if time.monotonic() > deadline:
            raise WalkFailed("%s: %s did not come within %d s; last seen: %s"
                             % (Progress.step, what, timeout, Progress.last_seen or "nothing"))
        time.sleep(POLL_SECONDS)


# --- Looking at the tree -------------------------------------------------------------------------


def states(node):
    return node.getState()


def is_showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def is_enabled(node):
    return states(node).contains(pyatspi.STATE_ENABLED)


def children(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield child


def walk_showing(root):
    """Every node under `root` (itself included) that shows, depth first; hidden subtrees are
    left out, as a user cannot reach them."""
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        shown = [child for child in children(node) if is_showing(child)]
        stack.extend(reversed(shown))


def name_matches(actual, wanted):
    """A button's caption may carry its access key ("受信R" for "受信(&R)"); a wanted name matches
    with or without it."""
    if callable(wanted):
        return wanted(actual)
    return actual == wanted or (len(actual) == len(wanted) + 1 and actual.startswith(wanted)
                                and actual[-1].isascii() and actual[-1].isupper())


def find_all(root, role, name=None):
    return [node for node in walk_showing(root)
            if node.getRole() == role and (name is None or name_matches(node.name, name))]


def role_name(role):
    return Atspi.role_get_name(role)


def describe(nodes):
    return ", ".join(repr(node.name) for node in nodes) or "none"


def find(root, role, name=None):
    """The one showing node of `role` and `name` under `root`, or None (and what there was)."""
    found = find_all(root, role, name)
    if len(found) == 1:
        return found[0]
    seen("%d matches of %s %r; the showing %ss: %s"
         % (len(found), role_name(role), name, role_name(role),
            describe(find_all(root, role))))
    return None


def wait_child(parent, role, name):
    """The one showing child (not a deeper node) of `parent` with `role` and `name`."""

    def probe():
        found = [child for child in children(parent)
                 if child.getRole() == role and name_matches(child.name, name) and is_showing(child)]
        return found[0] if len(found) == 1 else seen("%d children %r of %r" % (len(found), name, parent.name))

    return wait_for("%s %r in %r" % (role_name(role), name, parent.name), probe)


def wait_find(root, role, name=None, enabled=True, timeout=WAIT_SECONDS):
    what = "%s %r%s" % (role_name(role), name, " (enabled)" if enabled else "")

    def probe():
        node = find(root, role, name)
        if node is not None and enabled and not is_enabled(node):
            return seen("%s shows but is disabled" % what)
        return node

    return wait_for(what, probe, timeout)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def readable_text(node):
    """A control's text where it has one, else its description."""
    try:
        return text_of(node)
    except NotImplementedError:
        return node.description


# --- Acting ----------------------------------------------------------------------------------


def do_action(node, action):
    """Runs the node's action named `action` ("Press", "Toggle", "SetFocus" ...)."""
    actions = node.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    if action not in names:
        raise WalkFailed("%s: %r has no action %s, only %s" % (Progress.step, node.name, action, names))
    started = time.monotonic()
    actions.doAction(names.index(action))
    # An action hands its work to the program's loop; a caller held up for long means the
    # program ran a nested loop (a modal dialog) inside the call.
    if time.monotonic() - started > 10:
        say("   note: %s on %r held the caller %.1f s" % (action, node.name, time.monotonic() - started))


def press(root, role, name):
    do_action(wait_find(root, role, name), "Press")


def set_text(node, text):
    """Replaces the text of an editable field and waits until the field shows it (a password
    field shows as many masked characters)."""
    node.queryEditableText().setTextContents(text)
    if node.getRole() == pyatspi.ROLE_PASSWORD_TEXT:
        # A password field tells only how long its text is.
        wait_for("%d characters in %r" % (len(text), node.name),
                 lambda: node.queryText().characterCount == len(text)
                 or seen("%d characters" % node.queryText().characterCount))
    else:
        wait_for("the text %r in %r" % (text, node.name),
                 lambda: text_of(node) == text or seen("the text %r" % text_of(node)))


def type_into(root, name, text, role=pyatspi.ROLE_TEXT):
    set_text(wait_find(root, role, name), text)


def set_checked(node, checked):
    if states(node).contains(pyatspi.STATE_CHECKED) != checked:
        do_action(node, "Toggle")
    wait_for("%r %s" % (node.name, "ticked" if checked else "cleared"),
             lambda: states(node).contains(pyatspi.STATE_CHECKED) == checked)


def choose_radio(node):
    if not states(node).contains(pyatspi.STATE_CHECKED):
        do_action(node, "Press")
    wait_for("%r chosen" % node.name, lambda: states(node).contains(pyatspi.STATE_CHECKED))


def select_tab(root, name):
    """Presses the tab `name` under `root` and waits until it reports itself selected."""
    tab = wait_find(root, pyatspi.ROLE_PAGE_TAB, name)
    tabs = tab.parent
    if not states(tab).contains(pyatspi.STATE_SELECTED):
        do_action(tab, "Press")
    wait_for("the tab %r selected" % name, lambda: states(tab).contains(pyatspi.STATE_SELECTED)
             or seen("the tabs: %s" % tab_states(tabs)))


def tab_states(tabs):
    return ", ".join("%s%s" % (tab.name, "*" if states(tab).contains(pyatspi.STATE_SELECTED) else "")
                     for tab in children(tabs) if tab.getRole() == pyatspi.ROLE_PAGE_TAB)


def select_cell(cell):
    """Selects a row of a list or tree through its cell's action and waits for the selection."""
    if not states(cell).contains(pyatspi.STATE_SELECTED):
        do_action(cell, "Toggle")
    wait_for("the row of %r selected" % cell.name, lambda: states(cell).contains(pyatspi.STATE_SELECTED))


def table_rows(table):
    """The rows of a list or tree as lists of their cells' names, read through its Table
    interface."""
    cells = table.queryTable()
    rows = []
    for row in range(cells.nRows):
        rows.append([(cells.getAccessibleAt(row, column).name or "") for column in range(cells.nColumns)])
    return rows


def cell_of_row(table, name):
    """The first cell of the list row one of whose cells is `name`, or None."""
    cells = table.queryTable()
    for row, texts in enumerate(table_rows(table)):
        if any(text.strip() == name for text in texts):
            return cells.getAccessibleAt(row, 0)
    return seen("the rows %s" % table_rows(table))


def column_names(table):
    """The names of a list's columns, without the mark of the column it is sorted by."""
    cells = table.queryTable()
    return [cells.getColumnDescription(column).rstrip("▲▼") for column in range(cells.nColumns)]


def folder_tree(window):
    return find(window, pyatspi.ROLE_TREE, "リストの表示を切り替えます")


def folder_row(window, name):
    """The folder tree's row (its cells' names) whose first cell is `name`, or None."""
    tree = folder_tree(window)
    if tree is None:
        return None
    rows = table_rows(tree)
    for row in rows:
        if row and row[0] == name:
            return row
    return seen("the folder tree: %s" % rows)


def tree_count(window, name):
    """The count the folder tree shows on the row `name`, as a number (an empty cell counts
    none); None while the row is not there."""
    row = folder_row(window, name)
    if row is None:
        return None
    count = row[1].strip() if len(row) > 1 else ""
    if count and not count.isdigit():
        raise WalkFailed("%s: the row %r reads %r" % (Progress.step, name, row))
    return int(count or 0)


def read_tree_count(window, name):
    """The count on the folder tree's row `name` once the row shows."""

    def probe():
        count = tree_count(window, name)
        return None if count is None else (count,)

    return wait_for("the row %r" % name, probe)[0]


def wait_tree_count(window, name, count):
    """Waits until the folder tree's row `name` shows `count`."""
    wait_for("the count %d on the row %r" % (count, name), lambda: tree_count(window, name) == count
             or seen("the row %r" % (folder_row(window, name),)))


def mail_list(window):
    """The mail list that shows (one of many lists, one per folder, of which one shows)."""
    return find(window, pyatspi.ROLE_TREE, "受信メールのリストです")


def mail_rows(window):
    """The mail list's rows as dictionaries by column name."""
    table = mail_list(window)
    if table is None:
        return []
    names = column_names(table)
    return [dict(zip(names, row)) for row in table_rows(table)]


# --- The program copies ----------------------------------------------------------------------


class ProgramCopy:
    """One running copy of the program on its own data folder, with its output in a log file."""

    def __init__(self, label, program, data, logs):
        self.label = label
        self.program = program
        self.data = data
        self.logs = logs
        self.process = None
        self.runs = 0

    def start(self):
        self.runs += 1
        self.log = self.logs / ("%s-%d.log" % (self.label, self.runs))
        env = dict(os.environ)
        env.update({
            "VELMARQUIST_DATA": str(self.data),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
        })
        # Qt unloads its plugins at the end of a run; what they still held is then reported as
        # leaked from an unknown module, which no suppression can name. Leaks are the unit and
        # window tests' business.
        env["ASAN_OPTIONS"] = ":".join([option for option in env.get("ASAN_OPTIONS", "").split(":")
                                        if option and not option.startswith("detect_leaks=")]
                                       + ["detect_leaks=0"])
        with open(self.log, "wb") as output:
            self.process = subprocess.Popen([self.program], env=env, stdout=output, stderr=subprocess.STDOUT,
                                            stdin=subprocess.DEVNULL)
        say("   copy %s started (pid %d) on %s" % (self.label, self.process.pid, self.data))

    def app(self):
        """The copy's application on the desktop, or None while it has not registered."""
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except GLib.GError:
                continue
        return None

    def running(self):
        return self.process is not None and self.process.poll() is None

    def check_running(self):
        if not self.running():
            raise WalkFailed("%s: copy %s ended (code %s)" % (Progress.step, self.label, self.process.returncode))

    def top(self, role, name=None):
        """The copy's showing top-level window of `role` (and `name`), or None."""
        self.check_running()
        app = self.app()
        if app is None:
            return seen("copy %s is not on the desktop yet" % self.label)
        windows = [window for window in children(app) if window.getRole() == role and is_showing(window)]
        matching = [window for window in windows if name is None or name_matches(window.name, name)]
        if len(matching) == 1:
            return matching[0]
        return seen("copy %s shows the windows %s" % (self.label, describe(
            [window for window in children(app) if is_showing(window)])))

    def alerts(self):
        """The copy's showing message boxes, each with the texts of its labels."""
        app = self.app()
        boxes = [window for window in children(app) if window.getRole() == pyatspi.ROLE_ALERT
                 and is_showing(window)] if app is not None else []
        return [(box, " ".join(node.name for node in walk_showing(box) if node.getRole() == pyatspi.ROLE_LABEL))
                for box in boxes]

    def answer(self, message, button, also_expected=None):
        """Waits for the copy's message box that says `message`, presses its `button` and waits
        until it has gone. With `also_expected` (the messages that may show beside it: one
        closing, one to come), any other message box fails the step at once."""

        def probe():
            boxes = self.alerts()
            if also_expected is not None:
                self.check_alerts([message, *also_expected], boxes)
            found = [box for box, text in boxes if message in text]
            return found[0] if found else seen("the messages: %s" % [text for box, text in boxes])

        press(wait_for("the message %r" % message, probe), pyatspi.ROLE_PUSH_BUTTON, button)
        wait_for("the message %r closed" % message,
                 lambda: not any(message in text for box, text in self.alerts()))

    def check_alerts(self, expected=(), boxes=None):
        """Fails the step when the copy shows a message box that says none of `expected`."""
        for box, text in self.alerts() if boxes is None else boxes:
            if not any(message in text for message in expected):
                raise WalkFailed("%s: the message %r came up" % (Progress.step, text))

    def wait_top(self, role, name=None):
        return wait_for("a %s %r of copy %s" % (role_name(role), name, self.label),
                        lambda: self.top(role, name))

    def main_window(self):
        return self.wait_top(pyatspi.ROLE_FRAME, lambda name: name.startswith("Velmarquist"))

    def wait_gone(self, role, name=None, stop_on_alert=False):
        """Waits until the window has closed; with `stop_on_alert`, a message box that comes up
        instead ends the wait with its text."""

        def gone():
            self.check_running()
            app = self.app()
            messages = [text for box, text in self.alerts()] if stop_on_alert else []
            if messages:
                raise WalkFailed("%s: a message came up: %s" % (Progress.step, messages))
            return app is not None and not any(
                window.getRole() == role and (name is None or name_matches(window.name, name)) and is_showing(window)
                for window in children(app))

        wait_for("the %s %r of copy %s closed" % (role_name(role), name, self.label), gone)

    def wait_end(self):
        def ended():
            code = self.process.poll()
            return (code,) if code is not None else seen("copy %s still runs" % self.label)

        return wait_for("the end of copy %s" % self.label, ended)[0]

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()

    def screen(self):
        """What the copy shows, for a failure report: its windows, every named control of its
        dialogs and message boxes, the status texts of its main window."""
        try:
            app = self.app()
            if app is None:
                return "(not on the desktop)"
            lines = []
            for window in children(app):
                if not is_showing(window):
                    continue
                lines.append("%s %r" % (window.getRoleName(), window.name))
                if window.getRole() != pyatspi.ROLE_FRAME or not window.name.startswith("Velmarquist"):
                    lines += ["  %s %r" % (node.getRoleName(), node.name) for node in walk_showing(window) if node.name]
                    continue
                for node in walk_showing(window):
                    if node.getRole() == pyatspi.ROLE_LABEL and node.name == "ステータス":
                        lines.append("  status %r" % readable_text(node))
            return "\n".join(lines)
        except (GLib.GError, RuntimeError) as error:
            return "(cannot be read: %s)" % error

    def tail(self, lines=40):
        try:
            return "\n".join(self.log.read_text(errors="replace").splitlines()[-lines:])
        except OSError:
            return ""


class OneCopyWalk:
    """A walk over one program copy on the data folder of its options, its output in their logs
    folder."""

    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, Path(options.data), logs)


def run_one_copy_walk(make_walk, option_names):
    """The main of a walk over one program copy (the walk's `copy`): reads the options named,
    runs the walk and reports where it stopped, with what the program showed and printed; the
    exit code."""
    sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
    parser = argparse.ArgumentParser()
    for name in option_names:
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    walk = make_walk(options)
    try:
        walk.run()
    except (WalkFailed, GLib.GError) as failure:
        say("WALK FAILED: %s: %s" % (Progress.step, failure))
        if walk.copy.process is not None:
            say("--- what the program shows:\n%s" % walk.copy.screen())
            say("--- the end of its output (%s):\n%s" % (walk.copy.log, walk.copy.tail()))
        return 1
    finally:
        walk.copy.kill()
    say("the walk went through")
    return 0


# --- The steps -------------------------------------------------------------------------------


class Walk:
    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.a = ProgramCopy("A", options.program, Path(options.data_a), logs)
        self.b = ProgramCopy("B", options.program, Path(options.data_b), logs)
        self.english = []
        self.dialogs = []
        self.replied_to = None

    def run(self):
        self.start_both()
        self.set_up_account()
        self.receive()
        self.reply()
        self.send_with_attachment()
        before = self.list_texts()
        self.restart_a()
        self.same_texts_after_restart(before)
        self.check_sink()
        self.end_b()
        self.dialogs_in_japanese()

    @step
    def start_both(self):
        """1. Copy B and copy A start on empty data folders and show their windows"""
        # The accessibility bus starts on the first look; a program that starts before it
        # would register only later.
        pyatspi.Registry.getDesktop(0)
        self.b.start()
        self.b.main_window()
        self.a.start()
        self.a.main_window()
        wait_for("two applications on the desktop", lambda: len(
            [app for app in children(pyatspi.Registry.getDesktop(0))
             if app.get_process_id() in (self.a.process.pid, self.b.process.pid)]) == 2)

    @step
    def set_up_account(self):
        """2. The settings dialog takes an account for the private dovecot"""
        window = self.a.main_window()
        press(window, pyatspi.ROLE_PUSH_BUTTON, "設定")
        dialog = self.a.wait_top(pyatspi.ROLE_DIALOG, "設定")
        self.note_texts(dialog)
        select_tab(dialog, "メールサーバー")
        # A new data folder offers a preset account of a public service; the user adds their
        # own beside it.
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "新規")
        page = wait_find(dialog, pyatspi.ROLE_FILLER, "アカウントの設定")
        user = self.options.user
        select_tab(page, "ﾒｰﾙ")
        wait_for("empty fields for a new account", lambda: text_of(find(page, pyatspi.ROLE_TEXT, "識別名")) == "")
        type_into(page, "識別名", ACCOUNT_NAME)
        type_into(page, "名前", "Hanako Yamada")
        type_into(page, "ﾒｰﾙ", user + "@example.jp")
        self.note_texts(dialog)
        select_tab(page, "受信ｻｰﾊﾞｰ")
        type_into(page, "ｻｰﾊﾞｰ名", "127.0.0.1")
        type_into(page, "ｱｶｳﾝﾄ", user)
        type_into(page, "ﾊﾟｽﾜｰﾄﾞ", self.options.password, pyatspi.ROLE_PASSWORD_TEXT)
        type_into(page, "ﾎﾟｰﾄ番号", str(self.options.pop3_port))
        choose_radio(wait_find(page, pyatspi.ROLE_RADIO_BUTTON, "受信時に削除しない"))
        self.note_texts(dialog)
        select_tab(page, "送信ｻｰﾊﾞｰ")
        needs_auth = wait_find(page, pyatspi.ROLE_CHECK_BOX, "このサーバーは認証が必要")
        # The send server's own fields lie beside the check box; the authentication group has
        # fields of the same names.
        send_tab = needs_auth.parent
        set_text(wait_child(send_tab, pyatspi.ROLE_TEXT, "ｻｰﾊﾞｰ名"), "127.0.0.1")
        set_text(wait_child(send_tab, pyatspi.ROLE_TEXT, "ﾎﾟｰﾄ番号"), str(self.options.smtp_port))
        auth = wait_child(send_tab, pyatspi.ROLE_PANEL, "ﾒｰﾙ送信の認証設定")
        smtp_login = wait_find(auth, pyatspi.ROLE_RADIO_BUTTON, "SMTP認証", enabled=False)
        wait_for("the authentication group disabled while the box is clear",
                 lambda: not states(needs_auth).contains(pyatspi.STATE_CHECKED) and not is_enabled(smtp_login))
        set_checked(needs_auth, True)
        wait_for("the authentication group enabled by the box", lambda: is_enabled(smtp_login))
        choose_radio(smtp_login)
        type_into(auth, "ｱｶｳﾝﾄ", user)
        type_into(auth, "ﾊﾟｽﾜｰﾄﾞ", self.options.password, pyatspi.ROLE_PASSWORD_TEXT)
        self.note_texts(dialog)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        self.a.wait_gone(pyatspi.ROLE_DIALOG, "設定")
        wait_for("the account %r in the folder tree" % ACCOUNT_NAME,
                 lambda: folder_row(self.a.main_window(), ACCOUNT_NAME))

    @step
    def receive(self):
        """3. The receive button fetches the 20 mails; the tree and the list show them at once"""
        window = self.a.main_window()
        # The account's folder, chosen in the tree, shows its list, empty before the receive.
        tree = wait_for("the folder tree", lambda: folder_tree(window))
        select_cell(wait_find(tree, pyatspi.ROLE_TABLE_CELL, ACCOUNT_NAME))
        press(window, pyatspi.ROLE_PUSH_BUTTON, "受信")

        def counted():
            row = folder_row(window, ACCOUNT_NAME)
            return row if row and str(SERVER_MAILS) in row[1:] else seen("the account's row: %r" % (row,))

        wait_for("%d mails counted in the tree" % SERVER_MAILS, counted)
        wait_for("%d mails in the list" % SERVER_MAILS, lambda: len(mail_rows(window)) == SERVER_MAILS
                 or seen("%d rows" % len(mail_rows(window))))

    @step
    def reply(self):
        """4a. A mail chosen in the list is answered with a typed line; the tree counts it sent at once"""
        window = self.a.main_window()
        table = wait_for("the mail list", lambda: mail_list(window))
        select_cell(wait_find(table, pyatspi.ROLE_TABLE_CELL, EMOJI_SUBJECT))
        self.replied_to = [row for row in mail_rows(window) if row.get("件名") == EMOJI_SUBJECT][0]["送信人ﾒｰﾙｱﾄﾞﾚｽ"]
        press(window, pyatspi.ROLE_PUSH_BUTTON, "返信")
        compose = self.a.wait_top(pyatspi.ROLE_FRAME, "返信")
        self.check_field(compose, "件名", "Re: " + EMOJI_SUBJECT)
        self.check_field(compose, "TO", lambda text: self.replied_to in text)
        body = wait_find(compose, pyatspi.ROLE_TEXT, "本文")
        body.queryEditableText().insertText(0, REPLY_LINE + "\n", len(REPLY_LINE) + 1)
        wait_for("the typed line in the body", lambda: text_of(body).startswith(REPLY_LINE))
        self.send(compose, "返信")
        wait_tree_count(window, SENT_ITEMS, 1)

    @step
    def send_with_attachment(self):
        """4b. A new mail with a UTF-8 text file attached is written and sent, and counted at once"""
        window = self.a.main_window()
        press(window, pyatspi.ROLE_PUSH_BUTTON, "新規")
        compose = self.a.wait_top(pyatspi.ROLE_FRAME, "新規作成")
        say("   sender: %r" % text_of(wait_find(compose, pyatspi.ROLE_TEXT, "差出人")))
        # The attachment row shows in the detailed form.
        press(compose, pyatspi.ROLE_PUSH_BUTTON, "入力画面のモード（簡略/詳細）を切り替える")
        press(compose, pyatspi.ROLE_PUSH_BUTTON, "添付")
        chooser = self.a.wait_top(pyatspi.ROLE_DIALOG, "メールへの添付ファイルの選択")
        self.note_texts(chooser)
        type_into(chooser, lambda name: name.startswith("ファイル名"), self.options.attachment)
        press(chooser, pyatspi.ROLE_PUSH_BUTTON, lambda name: name.startswith("開く"))
        self.a.wait_gone(pyatspi.ROLE_DIALOG, chooser.name)
        # The chosen file joins the list of attachments, which the user confirms.
        attachments = self.a.wait_top(pyatspi.ROLE_DIALOG, lambda name: name.startswith("添付ﾌｧｲﾙ"))
        self.note_texts(attachments)
        wait_find(attachments, pyatspi.ROLE_TABLE_CELL, Path(self.options.attachment).name)
        press(attachments, pyatspi.ROLE_PUSH_BUTTON, "OK")
        self.a.wait_gone(pyatspi.ROLE_DIALOG, attachments.name)
        self.check_field(compose, "添付", lambda text: Path(self.options.attachment).name in text)
        type_into(compose, "TO", NEW_RECIPIENT)
        type_into(compose, "件名", NEW_SUBJECT)
        body = wait_find(compose, pyatspi.ROLE_TEXT, "本文")
        body.queryEditableText().insertText(0, NEW_BODY, len(NEW_BODY))
        wait_for("the typed body", lambda: text_of(body).startswith(NEW_BODY))
        self.send(compose, "新規作成")
        wait_tree_count(window, SENT_ITEMS, 2)

    def list_texts(self):
        """The texts of the list rows with the emoji subject and the accented name."""
        window = self.a.main_window()

        def rows():
            found = [row for row in mail_rows(window)
                     if row.get("件名") == EMOJI_SUBJECT or row.get("送信人名") == ACCENT_NAME]
            return found if len(found) == 2 else seen("the rows: %s" % mail_rows(window))

        return wait_for("the rows of %r and %r" % (EMOJI_SUBJECT, ACCENT_NAME), rows)

    @step
    def restart_a(self):
        """5. Copy A quits through its window and starts again on the same data folder"""
        window = self.a.main_window()
        do_action(window, "Close")
        code = self.a.wait_end()
        if code != 0:
            raise WalkFailed("%s: copy A ended with code %d" % (Progress.step, code))
        self.a.start()
        self.a.main_window()

    @step
    def same_texts_after_restart(self, before):
        """5b. The emoji subject and the accented name show as before the restart"""
        window = self.a.main_window()
        tree = wait_for("the folder tree", lambda: folder_tree(window))
        select_cell(wait_find(tree, pyatspi.ROLE_TABLE_CELL, ACCOUNT_NAME))
        after = self.list_texts()
        if after != before:
            raise WalkFailed("%s: before the restart %s, after it %s" % (Progress.step, before, after))

    @step
    def check_sink(self):
        """6. The reply and the mail with the attachment reached the sink, the text file as UTF-8"""
        arrived = Path(self.options.sink) / "new"

        def mails():
            found = [email.message_from_bytes(path.read_bytes(), policy=email.policy.default)
                     for path in sorted(arrived.iterdir())]
            return found if len(found) == 2 else seen("%d mails at the sink" % len(found))

        by_subject = {str(mail["Subject"]): mail for mail in wait_for("two mails at the sink", mails)}
        reply = by_subject.get("Re: " + EMOJI_SUBJECT)
        sent = by_subject.get(NEW_SUBJECT)
        if reply is None or sent is None:
            raise WalkFailed("%s: the sink holds the subjects %s" % (Progress.step, list(by_subject)))
        expect("the reply's recipient", self.replied_to in str(reply["To"]), reply["To"])
        expect("the typed line in the reply", REPLY_LINE in reply.get_body(("plain",)).get_content(),
               reply.get_body(("plain",)).get_content())
        expect("the new mail's recipient", NEW_RECIPIENT in str(sent["To"]), sent["To"])
        attachment = Path(self.options.attachment)
        parts = [part for part in sent.iter_attachments() if part.get_filename() == attachment.name]
        expect("one part named %r" % attachment.name, len(parts) == 1,
               [(part.get_content_type(), part.get_filename()) for part in sent.walk()])
        part = parts[0]
        expect("a text/plain part", part.get_content_type() == "text/plain", part.get_content_type())
        charset = part.get_param("charset")
        expect("charset=utf-8 on the attachment", str(charset).lower() == "utf-8", part["Content-Type"])
        expect("the file's bytes in the attachment", part.get_payload(decode=True) == attachment.read_bytes(),
               part.get_payload(decode=True))

    @step
    def end_b(self):
        """7a. Copy B ran beside A all along, on its own data folder, and ends through its window"""
        window = self.b.main_window()
        tree = wait_for("B's folder tree", lambda: folder_tree(window))
        names = [row[0] for row in table_rows(tree)]
        expect("no account of A in B's tree", ACCOUNT_NAME not in names, names)
        do_action(window, "Close")
        code = self.b.wait_end()
        expect("B's orderly end", code == 0, "code %s" % code)

    @step
    def dialogs_in_japanese(self):
        """7b. Every dialog met spoke Japanese"""
        say("   looked at: %s" % ", ".join(self.dialogs))
        if self.english:
            raise WalkFailed("%s: English texts: %s" % (Progress.step, "; ".join(self.english)))

    def check_field(self, root, name, wanted):
        field = wait_find(root, pyatspi.ROLE_TEXT, name)
        matches = wanted if callable(wanted) else (lambda text: text == wanted)
        wait_for("the right text in the field %r" % name,
                 lambda: matches(text_of(field)) or seen("the field holds %r" % text_of(field)))

    def send(self, compose, title):
        """Sends the compose window's mail, says OK to the question whether to send and to the
        report that it went, and waits until the window has closed. Any other message fails the
        step."""
        press(compose, pyatspi.ROLE_PUSH_BUTTON, "メール送信")
        self.answer(SEND_QUESTION, "OK", also_expected=[SENT_REPORT])
        self.answer(SENT_REPORT, "OK", also_expected=[SEND_QUESTION])
        self.a.wait_gone(pyatspi.ROLE_FRAME, title, stop_on_alert=True)

    def answer(self, message, button, also_expected=()):
        """Waits for the message box of copy A that says `message`, presses its `button` and waits
        until it has gone. A message box that says anything else than `message` or
        `also_expected` (one closing, one to come) fails the step at once."""

        def probe():
            boxes = self.a.alerts()
            for box, text in boxes:
                if not any(expected in text for expected in [message, *also_expected]):
                    raise WalkFailed("%s: the message %r came up instead of %r" % (Progress.step, text, message))
            found = [box for box, text in boxes if message in text]
            return found[0] if found else seen("the messages: %s" % [text for box, text in boxes])

        box = wait_for("the message %r" % message, probe)
        self.note_texts(box)
        press(box, pyatspi.ROLE_PUSH_BUTTON, button)
        wait_for("the message %r closed" % message,
                 lambda: not any(message in text for box, text in self.a.alerts()))

    def note_texts(self, root):
        """Keeps every text of Qt's own in English that a dialog shows, for the last step."""
        if repr(root.name) not in self.dialogs:
            self.dialogs.append(repr(root.name))
        for node in walk_showing(root):
            if node.getRole() not in TEXT_ROLES:
                continue
            text = re.sub(r"\(&?[A-Za-z]\)|&|:$", "", node.name).strip()
            if text in ENGLISH_TEXTS:
                self.english.append("%s in %r: %s %r" % (Progress.step, root.name, node.getRoleName(), node.name))


def expect(what, holds, seen_instead):
    if not holds:
        raise WalkFailed("%s: %s, but it is %r" % (Progress.step, what, seen_instead))


def parse_options():
    parser = argparse.ArgumentParser()
    for name in ("program", "data-a", "data-b", "user", "password", "attachment", "sink", "logs"):
        parser.add_argument("--" + name, required=True)
    for name in ("pop3-port", "smtp-port"):
        parser.add_argument("--" + name, required=True, type=int)
    return parser.parse_args()


def main():
    sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
    options = parse_options()
    # A busy program answers late; the default of under a second would fail calls that only wait.
    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    walk = Walk(options)
    try:
        walk.run()
    except (WalkFailed, GLib.GError) as failure:
        # A call on the bus that fails outside a wait (the program stopped answering) ends the
        # walk with the same report.
        say("WALK FAILED: %s: %s" % (Progress.step, failure) if isinstance(failure, GLib.GError)
            else "WALK FAILED: %s" % failure)
        for copy in (walk.a, walk.b):
            if copy.process is not None:
                say("--- what copy %s shows:\n%s" % (copy.label, copy.screen()))
                say("--- the end of copy %s's output (%s):\n%s" % (copy.label, copy.log, copy.tail()))
        return 1
    finally:
        for copy in (walk.a, walk.b):
            copy.kill()
    say("the walk went through")
    return 0


if __name__ == "__main__":
    sys.exit(main())
