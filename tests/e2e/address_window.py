"""The address-list window of Velmarquist, worked only through the accessibility bus (AT-SPI).

Started by AddressListWindowWalkTest under dbus-run-session on a private X display, over a data
folder whose address book holds two entries and a group list of three. It opens the window from
the main window's button, checks that forward and redirect are disabled while no mail is chosen,
opens the group's members by choosing its row, types "ya" (keys through the bus's own key
synthesis) and sees the members go and the list narrowed, copies the three rows and reads the
clipboard, and starts a new mail to them whose To field must hold five addresses. The helpers of
walk.py beside this file find controls by role and name and poll every condition.

Run as: dbus-run-session -- /usr/bin/python3 address_window.py --program P --data D --logs DIR
        --clipboard-text CLIPBOARD_PROGRAM
"""

import os
import re
import subprocess
import sys
from pathlib import Path

import pyatspi

from walk import (CALL_TIMEOUT_MS, ProgramCopy, Progress, WalkFailed, cell_of_row, find, is_enabled, press,
                  run_one_copy_walk, seen, select_cell, step, table_rows, text_of, wait_find, wait_for)

WINDOW_CAPTION = "宛先リスト"
ADDRESS_LIST = "宛先リスト"
MEMBER_LIST = "グループリストのメンバー"
GROUP = "三人"
# Every address of the book: the two entries and the group's three members.
ALL_ADDRESSES = sorted(["aoki@example.jp", "yamada@example.jp", "taro@example.jp", "b@example.jp",
                        "c@example.jp"])


def addresses_in(text):
    """The addresses of a recipient text ("name <address>" or a bare address, joined by ",")."""
    found = []
    for item in text.split(","):
        match = re.search(r"<([^>]*)>", item)
        found.append(match.group(1) if match else item.strip())
    return sorted(address for address in found if address)


def type_keys(keys):
    """Keys typed on the display through the accessibility bus's key synthesis (one burst)."""
    for key in keys:
        pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_SYM)


class AddressWindowWalk:
    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, Path(options.data), logs)

    def run(self):
        self.copy.start()
        window = self.open_window()
        address_list = wait_find(window, pyatspi.ROLE_TREE, ADDRESS_LIST)
        self.forward_and_redirect_disabled(window)
        self.group_shows_members(window, address_list)
        self.typing_hides_members_and_filters(window, address_list)
        self.copy_puts_addresses_on_clipboard(window, address_list)
        self.new_mail_to_the_rows(window)

    @step
    def open_window(self):
        """The address-list window opens from the main window's button"""
        main = self.copy.main_window()
        press(main, pyatspi.ROLE_PUSH_BUTTON, "宛先")
        window = self.copy.wait_top(pyatspi.ROLE_DIALOG, lambda name: name.startswith(WINDOW_CAPTION))
        address_list = wait_find(window, pyatspi.ROLE_TREE, ADDRESS_LIST)
        wait_for("three rows", lambda: len(table_rows(address_list)) == 3
                 or seen("the rows %s" % table_rows(address_list)))
        return window

    @step
    def forward_and_redirect_disabled(self, window):
        """With no mail chosen in the main window, 転送 and 回送 are disabled"""
        for name in ("転送", "回送"):
            button = wait_find(window, pyatspi.ROLE_PUSH_BUTTON, name, enabled=False)
            if is_enabled(button):
                raise WalkFailed("%s: %r is enabled" % (Progress.step, name))
        if not is_enabled(wait_find(window, pyatspi.ROLE_PUSH_BUTTON, "新規")):
            raise WalkFailed("%s: 新規 is disabled" % Progress.step)

    @step
    def group_shows_members(self, window, address_list):
        """Choosing the group's row shows its three members below"""
        cell = wait_for("the group's row", lambda: cell_of_row(address_list, GROUP))
        select_cell(cell)
        members = wait_find(window, pyatspi.ROLE_TREE, MEMBER_LIST)
        wait_for("three members", lambda: len(table_rows(members)) == 3 or seen("the members %s" % table_rows(members)))
        wait_find(window, pyatspi.ROLE_LABEL, GROUP, enabled=False)

    @step
    def typing_hides_members_and_filters(self, window, address_list):
        """Typing "ya" hides the members and leaves the row of Yamada; BackSpace shows all again"""
        address_list.queryComponent().grabFocus()
        wait_for("the list focused", lambda: address_list.getState().contains(pyatspi.STATE_FOCUSED)
                 or seen("the list's states %s" % address_list.getState().getStates()))
        type_keys([ord("y"), ord("a")])
        wait_for("the members hidden", lambda: find(window, pyatspi.ROLE_TREE, MEMBER_LIST) is None)
        wait_for("one row left", lambda: len(table_rows(address_list)) == 1
                 and any("yamada@example.jp" in text for text in table_rows(address_list)[0])
                 or seen("the rows %s" % table_rows(address_list)))
        type_keys([0xff08])  # BackSpace
        wait_for("every row again", lambda: len(table_rows(address_list)) == 3
                 or seen("the rows %s" % table_rows(address_list)))

    def choose_every_row(self, address_list):
        rows = table_rows(address_list)
        cells = address_list.queryTable()
        for row in range(len(rows)):
            select_cell(cells.getAccessibleAt(row, 0))

    def clipboard(self):
        run = subprocess.run([self.options.clipboard_text], capture_output=True, env=dict(os.environ),
                             timeout=CALL_TIMEOUT_MS / 1000)
        return run.stdout.decode("utf-8", errors="replace")

    @step
    def copy_puts_addresses_on_clipboard(self, window, address_list):
        """コピー puts the chosen rows' five addresses on the clipboard"""
        self.choose_every_row(address_list)
        press(window, pyatspi.ROLE_PUSH_BUTTON, "コピー")
        wait_for("the five addresses on the clipboard",
                 lambda: addresses_in(self.clipboard()) == ALL_ADDRESSES or seen("the clipboard %r" % self.clipboard()))

    @step
    def new_mail_to_the_rows(self, window):
        """新規 opens a new mail whose To holds the five addresses"""
        press(window, pyatspi.ROLE_PUSH_BUTTON, "新規")
        compose = self.copy.wait_top(pyatspi.ROLE_FRAME, lambda name: name.startswith("新規"))
        field = wait_find(compose, pyatspi.ROLE_TEXT, "TO")
        wait_for("five addresses in To", lambda: addresses_in(text_of(field)) == ALL_ADDRESSES
                 or seen("To holds %r" % text_of(field)))


if __name__ == "__main__":
    sys.exit(run_one_copy_walk(AddressWindowWalk, ('program', 'data', 'logs', 'clipboard-text')))
