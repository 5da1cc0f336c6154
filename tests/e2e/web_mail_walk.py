"""Web mail in Velmarquist, worked through the accessibility bus (AT-SPI).

Started by WebMailWalkTest under dbus-run-session on a private X display, over a data folder whose
hand-made history file registers three pages of a loopback site, the last with a stored login
(its ID carries a Tab and a Return). The test serves the sites and writes every request they got
into a file, one a line ("METHOD PORT PATH BODY"), which the walk reads to see a form arrive.

It opens the web-mail view from the folder tree and finds the three tabs in the tab strip and
under web mail in the tree; opens a page through the URL box and adds it as a tab, then deletes
that selected last tab with Ctrl+Shift+W: the tab before it is then selected. The ID button types
the stored login into the login page, whose form reaches the site with both fields; after a
redirect to another address the same button types nothing and a message says why; a self-signed
HTTPS site is refused with a message. A page has loaded when its tab takes the page's title.

Names and states are read through the bus, buttons pressed and texts set through it, and keys
typed through its key synthesis. Keys go to the focused control of the active window, and without
a window manager the bus's focus request activates no window: xdotool clicks the control the keys
are for (the URL box's line edit, the tree's web-mail row), at the place the bus gives.

Run as: dbus-run-session -- /usr/bin/python3 web_mail_walk.py --program P --data D --logs DIR
        --requests FILE --site URL --foreign URL --self-signed URL
"""

import subprocess
import sys
from pathlib import Path
from urllib.parse import urlsplit

import pyatspi
from gi.repository import Atspi

from walk import (ProgramCopy, Progress, WalkFailed, children, do_action, find_all, folder_tree,
                  run_one_copy_walk, seen, select_cell, set_text, states, step, tab_states,
                  table_rows, wait_find, wait_for)

TAB_STRIP = "Webメールのタブ"
URL_BOX = "キーボード入力されたURLのリストです"
# The tabs' names at the start, and the titles of the pages that rename them once loaded.
HOME = "ホーム"
HOME_PAGE = "ホームページ"
REGISTERED = ["受信箱", "タブ入り", "ログイン画面"]
NEW_PAGE = "新しいページ"
LOGIN_PAGE = "ログイン"
LOOK_ALIKE = "よそのログイン"
OTHER_SITE = "このページは登録したサイトと異なるため、ID、パスワードを入力しません"
REFUSED = "の証明書を確認できないため、接続しませんでした"
RETURN_KEY = 0xff0d
RIGHT_KEY = 0xff53


def starts(prefix):
    return lambda name: name.startswith(prefix)


ADD_TAB = starts("タブに追加します")
# The ID button's name says whether the page has an ID stored ("ページにID(このページには未設定)を...").
TYPE_ID = starts("ページにID")


def click_at(node):
    """A left click in the middle of what the bus says the node covers."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", "1"], check=True, timeout=30)


class WebMailWalk:
    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, Path(options.data), logs)
        self.site_port = urlsplit(options.site).port
        self.foreign_port = urlsplit(options.foreign).port

    def run(self):
        self.copy.start()
        main = self.open_view()
        self.add_and_delete(main)
        self.login(main)
        self.nothing_after_redirect(main)
        self.self_signed_refused(main)

    # --- what the program shows ---

    def tabs(self, main):
        return wait_find(main, pyatspi.ROLE_PAGE_TAB_LIST, TAB_STRIP)

    def tab_names(self, main):
        return [tab.name for tab in children(self.tabs(main)) if tab.getRole() == pyatspi.ROLE_PAGE_TAB]

    def selected_tab(self, main):
        found = [tab.name for tab in children(self.tabs(main))
                 if tab.getRole() == pyatspi.ROLE_PAGE_TAB and states(tab).contains(pyatspi.STATE_SELECTED)]
        return found[0] if len(found) == 1 else None

    def wait_tabs(self, main, wanted, selected):
        wait_for("the tabs %s with %r selected" % (wanted, selected),
                 lambda: (self.tab_names(main) == wanted and self.selected_tab(main) == selected)
                 or seen("the tabs: %s" % tab_states(self.tabs(main))))

    def wait_tree_tabs(self, main, wanted):
        """The rows under web mail: the home tab's, then one for each tab after it, in order."""

        def rows():
            names = [row[0] for row in table_rows(folder_tree(main))]
            web = next((index for index, name in enumerate(names) if name.startswith("Web")), None)
            if web is None:
                return seen("no web-mail row in %s" % names)
            tabs = names[web + 2:web + 2 + len(wanted)]
            after = names[web + 2 + len(wanted):web + 3 + len(wanted)]
            return (tabs == wanted and not set(after) & set(REGISTERED + [NEW_PAGE])) \
                or seen("the tree's rows %s" % names)

        wait_for("the tree's web rows %s" % wanted, rows)

    def status_texts(self, main):
        """What the status labels show: their name says which status each is, their description
        what it shows."""
        return [node.description for node in find_all(main, pyatspi.ROLE_LABEL, "ステータス")]

    def requests(self):
        try:
            lines = Path(self.options.requests).read_text(encoding="utf-8", errors="replace").splitlines()
        except OSError:
            return []
        return [line.split(" ", 3) for line in lines]

    def type_url(self, main, url):
        """The URL goes into the URL box's line edit, then Return."""
        edit = wait_find(main, pyatspi.ROLE_TEXT, URL_BOX)
        set_text(edit, url)
        self.focus_by_click(edit)
        pyatspi.Registry.generateKeyboardEvent(RETURN_KEY, None, pyatspi.KEY_SYM)

    @staticmethod
    def focus_by_click(node):
        """Keys go to the focused control of the active window. Without a window manager the bus's
        focus request activates no window; a click does, and focuses what it hits."""
        click_at(node)
        wait_for("%r focused" % node.name, lambda: states(node).contains(pyatspi.STATE_FOCUSED)
                 or seen("its states %s" % states(node).getStates()))

    def answer(self, message, button):
        def probe():
            found = [box for box, text in self.copy.alerts() if message in text]
            return found[0] if found else seen("the messages: %s" % [text for box, text in self.copy.alerts()])

        box = wait_for("the message %r" % message, probe)
        do_action(wait_find(box, pyatspi.ROLE_PUSH_BUTTON, button), "Press")
        wait_for("the message %r closed" % message,
                 lambda: not any(message in text for box, text in self.copy.alerts()))

    # --- the steps ---

    @step
    def open_view(self):
        """The history file's three pages are tabs in the strip and rows under web mail"""
        main = self.copy.main_window()
        tree = wait_find(main, pyatspi.ROLE_TREE, "リストの表示を切り替えます")
        rows = [row[0] for row in table_rows(tree)]
        web = next((name for name in rows if name.startswith("Web")), None)
        if web is None:
            raise WalkFailed("%s: no web-mail row in the tree %s" % (Progress.step, rows))
        select_cell(tree.queryTable().getAccessibleAt(rows.index(web), 0))
        self.wait_tabs(main, [HOME_PAGE] + REGISTERED, HOME_PAGE)
        # The tabs' rows show once the web-mail row is expanded, as Right does.
        self.focus_by_click(tree.queryTable().getAccessibleAt(rows.index(web), 0))
        pyatspi.Registry.generateKeyboardEvent(RIGHT_KEY, None, pyatspi.KEY_SYM)
        self.wait_tree_tabs(main, REGISTERED)
        return main

    @step
    def add_and_delete(self, main):
        """A page opened through the URL box becomes the last tab; deleting it selects the one before"""
        self.type_url(main, self.options.site + "new")
        self.wait_tabs(main, [NEW_PAGE] + REGISTERED, NEW_PAGE)
        do_action(wait_find(main, pyatspi.ROLE_PUSH_BUTTON, ADD_TAB), "Press")
        self.wait_tabs(main, [NEW_PAGE] + REGISTERED + [NEW_PAGE], NEW_PAGE)
        self.wait_tree_tabs(main, REGISTERED + [NEW_PAGE])
        # Ctrl+Shift+W deletes the selected tab; the bus leaves out popup menus, so the button's
        # right-click menu cannot be read there.
        self.focus_by_click(wait_find(main, pyatspi.ROLE_TEXT, URL_BOX))
        control_shift = (1 << int(Atspi.ModifierType.CONTROL)) | (1 << int(Atspi.ModifierType.SHIFT))
        Atspi.generate_keyboard_event(control_shift, None, Atspi.KeySynthType.LOCKMODIFIERS)
        Atspi.generate_keyboard_event(ord("w"), None, Atspi.KeySynthType.SYM)
        Atspi.generate_keyboard_event(control_shift, None, Atspi.KeySynthType.UNLOCKMODIFIERS)
        self.answer("このタブを削除します", "OK")
        self.wait_tabs(main, [NEW_PAGE] + REGISTERED[:-1] + [LOGIN_PAGE], LOGIN_PAGE)
        self.wait_tree_tabs(main, REGISTERED)

    @step
    def login(self, main):
        """The stored login goes into the login page: its form reaches the site with both fields"""
        do_action(wait_find(main, pyatspi.ROLE_PUSH_BUTTON, TYPE_ID), "Press")
        wanted = ["POST", str(self.site_port), "/login", "id=id&pass=part"]
        wait_for("the form at the site", lambda: wanted in self.requests()
                 or seen("the requests %s" % self.requests()[-5:]))
        if self.copy.alerts():
            raise WalkFailed("%s: a message came up: %s" % (Progress.step, [t for b, t in self.copy.alerts()]))

    @step
    def nothing_after_redirect(self, main):
        """After a redirect to another address the ID button types nothing and says why"""
        self.type_url(main, self.options.site + "away")
        self.wait_tabs(main, [NEW_PAGE] + REGISTERED[:-1] + [LOOK_ALIKE], LOOK_ALIKE)
        # The status bar names the page the tab ended on.
        wait_for("the other address in the status bar", lambda: self.options.foreign in self.status_texts(main)
                 or seen("the status texts %s" % self.status_texts(main)))
        do_action(wait_find(main, pyatspi.ROLE_PUSH_BUTTON, TYPE_ID), "Press")
        self.answer(OTHER_SITE, "OK")
        posts = [request for request in self.requests() if request[0] == "POST" and request[1] == str(
            self.foreign_port)]
        if posts:
            raise WalkFailed("%s: the other address got %s" % (Progress.step, posts))

    @step
    def self_signed_refused(self, main):
        """A self-signed HTTPS site is refused with a message"""
        self.type_url(main, self.options.self_signed)
        self.answer(REFUSED, "OK")


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(WebMailWalk, ('program', 'data', 'logs', 'requests', 'site', 'foreign',
                                             'self-signed')))
