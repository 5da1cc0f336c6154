"""How long Velmarquist takes to answer the accessibility bus while long work runs.

Started by bench/responsive.sh under dbus-run-session on a private X display, over a data folder
whose account "main" has one folder of many mails and no list files. It asks the program for its
windows and the extents of one (calls the window's thread answers) every 50 ms and notes how long
each answer took, through four stretches:

  1. the start, whose rebuild of the lists runs to its end; the program then ends;
  2. the start again, its progress window's close box pressed early: the rebuild stops, the start
     goes on, and the folder's list is whole (empty as before, or every mail);
  3. the settings dialog renames the account, whose folder's list is rebuilt after OK: once to its
     end, once stopped early by the close box (the list keeps every row);
  4. the FTP dialog of the forwarding settings lists a server that accepts and never answers; its
     close box ends the wait.

A close box is pressed as a window manager does: WM_DELETE_WINDOW sent to the window. The
helpers of tests/e2e/walk.py find controls by role and name and poll every condition.

Run as: dbus-run-session -- /usr/bin/python3 responsive_walk.py --program P --data D --mails N
        --logs DIR
"""

import ctypes
import select
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

from walk import (ProgramCopy, Progress, WalkFailed, children, do_action, expect, is_enabled,  # noqa: E402
                  is_showing, name_matches, press, run_one_copy_walk, say, seen, select_cell, select_tab, set_checked,
                  set_text, step, wait_find, wait_for)

PROBE_SECONDS = 0.05
REBUILDING = "メールリストの再構築中"
MAIL_LIST = "受信メールのリストです"
FTP_DIALOG = "FTP設定と管理"
ACCOUNT = "main"


# --- Pressing a close box without a window manager -----------------------------------------------


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


def press_close_box(window_name):
    """Sends WM_DELETE_WINDOW to the X window named `window_name`, as a window manager does when
    its close box is clicked."""
    found = subprocess.run(["xdotool", "search", "--name", window_name], capture_output=True, text=True,
                           timeout=30).stdout.split()
    if not found:
        raise WalkFailed("%s: no X window named %r" % (Progress.step, window_name))
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    for window in found:
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


# --- A server that accepts and never answers ---------------------------------------------------


class SilentServer:
    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.clients = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            client, _ = self.listener.accept()
            self.clients.append(client)


# --- Measuring ---------------------------------------------------------------------------------


class Probe:
    """A process of its own, with its own connection to the bus, that asks the program every
    50 ms and keeps each answer's time with the stretch it fell into; told by lines on its input
    ("pid N", "begin NAME", "end", "quit")."""

    def __init__(self):
        self.process = subprocess.Popen([sys.executable, __file__, "--probe"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def tell(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def follow(self, pid):
        self.tell("pid %d" % pid)

    def begin(self, stretch):
        self.tell("begin " + stretch)

    def end(self):
        self.tell("end")

    def report(self):
        """The times of each stretch; ends the probe."""
        if self.process.poll() is None:
            self.tell("quit")
        return self.process.communicate(timeout=60)[0].splitlines()


def app_of(pid):
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.GError:
            continue
    return None


def ask(pid):
    """One question the window's thread answers: the program's windows, their names, and the
    extents of the first. Answers whether a rebuild's progress window was among them."""
    app = app_of(pid)
    if app is None:
        return False
    windows = list(children(app))
    names = [window.get_name() for window in windows]
    if windows:
        windows[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return any(REBUILDING in (name or "") for name in names)


def run_probe():
    """Asks every 50 ms; an answer counts for the stretch told last, and for a stretch of a
    rebuild (its name says "rebuild") only while the answer shows the rebuild's progress window:
    what the window does once the rebuild ended (the start's own end, the first page shown)
    counts apart, as "... after it". The longest answer is told with its time into the stretch."""
    pid = None
    stretch = None
    begun = 0.0
    times = {}
    while True:
        if select.select([sys.stdin], [], [], 0)[0]:
            line = sys.stdin.readline()
            if not line:
                return 0  # the walk has gone
            command, _, argument = line.strip().partition(" ")
            if command == "pid":
                pid = int(argument)
            elif command == "begin":
                stretch = argument
                begun = time.monotonic()
            elif command == "end":
                stretch = None
            else:
                break
            continue
        started = time.monotonic()
        if pid is not None and stretch is not None:
            rebuilding = None
            try:
                rebuilding = ask(pid)
            except (GLib.GError, RuntimeError, LookupError, AttributeError):
                pass
            name = stretch if "rebuild" not in stretch or rebuilding else stretch + ", after it"
            times.setdefault(name, []).append((time.monotonic() - started, started - begun))
        time.sleep(max(0.0, PROBE_SECONDS - (time.monotonic() - started)))
    for stretch, taken in times.items():
        ordered = sorted(taken)
        print("%-58s %4d answers, median %6.1f ms, max %6.1f ms (%.1f s in)"
              % (stretch, len(ordered), 1000 * ordered[len(ordered) // 2][0], 1000 * ordered[-1][0],
                 ordered[-1][1]))
    return 0


class ResponsiveWalk:
    def __init__(self, options):
        self.options = options
        logs = Path(options.logs)
        logs.mkdir(parents=True, exist_ok=True)
        self.copy = ProgramCopy("A", options.program, Path(options.data), logs)
        self.mails = int(options.mails)
        self.probe = None
        self.account = ACCOUNT

    def run(self):
        try:
            self.walk()
        finally:
            if self.probe is not None:
                say("\n".join(["", "answer times of the accessibility bus:"] + self.probe.report()))

    def walk(self):
        self.start_rebuild_to_its_end()
        self.start_rebuild_stopped()
        self.settings_rebuild(stop=False)
        self.settings_rebuild(stop=True)
        self.silent_ftp_server()
        self.quit()

    # --- looking ---

    def windows(self):
        app = self.copy.app()
        return [window for window in children(app)] if app is not None else []

    def progress(self):
        """The rebuild's progress window while it exists (shown, or hidden by a cancel)."""
        found = [window for window in self.windows() if REBUILDING in (window.name or "")]
        return found[0] if found else None

    def list_rows(self):
        frame = self.copy.main_window()
        lists = [node for node in walk_lists(frame) if is_showing(node)]
        return lists[0].queryTable().nRows if lists else None

    # --- the stretches ---

    def launch(self):
        pyatspi.Registry.getDesktop(0)
        self.copy.start()
        if self.probe is None:
            self.probe = Probe()
        self.probe.follow(self.copy.process.pid)

    @step
    def start_rebuild_to_its_end(self):
        """1. The start rebuilds the folder's list to its end"""
        self.launch()
        progress = wait_for("the rebuild's progress window", lambda: self.progress()
                            and is_showing(self.progress()) or seen("windows: %s" % names(self.windows())))
        self.probe.begin("start: rebuild of %d mails" % self.mails)
        started = time.monotonic()
        wait_for("the rebuild's end", lambda: self.progress() is None)
        self.probe.end()
        say("   the rebuild took %.1f s" % (time.monotonic() - started))
        self.copy.main_window()
        rows = wait_for("every mail in the list", lambda: self.list_rows() == self.mails
                        or seen("%s rows" % self.list_rows()))
        expect("the whole folder listed", rows, self.list_rows())
        del progress
        self.end_run()

    @step
    def start_rebuild_stopped(self):
        """2. The start's rebuild stops at its close box; the start goes on with the list whole"""
        for list_file in Path(self.options.data).rglob("list.txt"):
            list_file.unlink()
        self.launch()
        wait_for("the rebuild's progress window", lambda: self.progress() and is_showing(self.progress()))
        self.probe.begin("start: rebuild, close box pressed")
        time.sleep(0.05)
        pressed = time.monotonic()
        press_close_box(REBUILDING)
        wait_for("the rebuild stopped", lambda: self.progress() is None)
        stopped = time.monotonic() - pressed
        self.copy.main_window()
        self.probe.end()
        say("   the rebuild ended %.2f s after the close box" % stopped)
        rows = wait_for("the list", lambda: self.list_rows() is not None and (self.list_rows(),))[0]
        say("   the folder's list holds %d rows" % rows)
        expect("the list empty as before or whole", rows in (0, self.mails), rows)

    @step
    def settings_rebuild(self, stop):
        """3. A renamed account's list is rebuilt after the settings' OK"""
        window = self.copy.main_window()
        do_action(control(window, pyatspi.ROLE_PUSH_BUTTON, "設定"), "Press")
        dialog = self.copy.wait_top(pyatspi.ROLE_DIALOG, "設定")
        select_tab(dialog, "メールサーバー")
        accounts = wait_find(dialog, pyatspi.ROLE_TREE, "アカウント一覧")
        def account_cell():
            cells = accounts.queryTable()
            for row in range(cells.nRows):
                if cells.getAccessibleAt(row, 0).name == self.account:
                    return cells.getAccessibleAt(row, 0)
            return seen("no account %r" % self.account)

        select_cell(wait_for("the account %r" % self.account, account_cell))
        page = wait_find(dialog, pyatspi.ROLE_FILLER, "アカウントの設定")
        field = wait_find(page, pyatspi.ROLE_TEXT, "識別名")
        wait_for("the account's name in its field", lambda: field.queryText().getText(0, -1) == self.account)
        self.account = self.account + "x"
        set_text(field, self.account)
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "保存")
        press(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        wait_for("the rebuild's progress window", lambda: self.progress() and is_showing(self.progress())
                 or seen("windows: %s" % names(self.windows())))
        if not stop:
            self.probe.begin("settings: rebuild of %d mails" % self.mails)
            started = time.monotonic()
            wait_for("the rebuild's end", lambda: self.progress() is None)
            self.probe.end()
            say("   the rebuild took %.1f s" % (time.monotonic() - started))
        else:
            self.probe.begin("settings: rebuild, close box pressed")
            time.sleep(0.05)
            pressed = time.monotonic()
            press_close_box(REBUILDING)
            wait_for("the rebuild stopped", lambda: self.progress() is None)
            self.probe.end()
            say("   the rebuild ended %.2f s after the close box" % (time.monotonic() - pressed))
        closing = time.monotonic()
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, "設定")
        say("   the settings closed %.1f s after" % (time.monotonic() - closing))
        rows = wait_for("the list", lambda: self.list_rows() is not None and (self.list_rows(),))[0]
        say("   the folder's list holds %d rows" % rows)
        expect("every row kept", rows == self.mails, rows)

    @step
    def silent_ftp_server(self):
        """4. The FTP dialog waits on a server that never answers; its close box ends the wait"""
        server = SilentServer()
        window = self.copy.main_window()
        bar = control(window, pyatspi.ROLE_MENU_BAR, None)
        tools = wait_for("the tools menu", lambda: next((node for node in children(bar)
                                                        if node.name.startswith("ﾂｰﾙ(T)")), None))
        do_action(tools, "ShowMenu")
        popup = wait_for("the tools popup", lambda: next((node for node in children(tools)
                                                          if node.getRole() == pyatspi.ROLE_POPUP_MENU
                                                          and is_showing(node)), None))
        do_action(wait_find(popup, pyatspi.ROLE_MENU_ITEM, "自動回送メールを設定する(K)..."), "Press")
        forward = wait_for("the forwarding dialog", lambda: [w for w in self.windows()
                                                            if w.getRole() == pyatspi.ROLE_DIALOG
                                                            and is_showing(w)] or None)[0]
        # The FTP site serves forwarding with a line limit: its button works while both are on.
        set_checked(wait_find(forward, pyatspi.ROLE_CHECK_BOX, "自動回送を行う(A)"), True)
        set_checked(wait_find(forward, pyatspi.ROLE_CHECK_BOX, lambda name: name.startswith("行数")), True)
        press(forward, pyatspi.ROLE_PUSH_BUTTON, "FTP設定(P)")
        ftp = self.copy.wait_top(pyatspi.ROLE_DIALOG, FTP_DIALOG)
        # Typed, not set: the dialog takes what the user edits.
        type_keys(wait_find(ftp, pyatspi.ROLE_TEXT, "ホスト"), "127.0.0.1:%d" % server.port)
        list_button = wait_find(ftp, pyatspi.ROLE_PUSH_BUTTON, "一覧")
        self.probe.begin("FTP dialog: listing a server that never answers")
        do_action(list_button, "Press")
        wait_for("the call to the server under way", lambda: not is_enabled(list_button))
        time.sleep(3)
        expect("the call still waiting", not is_enabled(list_button), "done")
        pressed = time.monotonic()
        press_close_box(FTP_DIALOG)
        self.copy.wait_gone(pyatspi.ROLE_DIALOG, FTP_DIALOG)
        self.probe.end()
        say("   the dialog closed %.2f s after its close box" % (time.monotonic() - pressed))
        press(forward, pyatspi.ROLE_PUSH_BUTTON, "ｷｬﾝｾﾙ")
        wait_for("the forwarding dialog closed", lambda: not is_showing(forward))

    @step
    def quit(self):
        """5. The program ends through its window"""
        self.end_run()

    def end_run(self):
        do_action(self.copy.main_window(), "Close")
        code = self.copy.wait_end()
        expect("an orderly end", code == 0, "code %s" % code)


def type_keys(field, text):
    """Clicks into the field and types `text` over what it holds, as the user does."""
    extents = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", "1", "key", "ctrl+a", "type", "--delay", "0",
                    text], check=True, timeout=30)
    wait_for("the text %r typed" % text, lambda: field.queryText().getText(0, -1) == text
             or seen("the text %r" % field.queryText().getText(0, -1)))


def control(window, role, name):
    """The window's one showing control of `role` and `name`, found without walking into its lists
    (the mail list's thousands of cells would take minutes over the bus)."""

    def probe():
        found = []
        stack = [window]
        while stack:
            node = stack.pop()
            if node.getRole() == role and (name is None or name_matches(node.name, name)):
                found.append(node)
            if node.getRole() not in (pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
                stack.extend(child for child in children(node) if is_showing(child))
        return found[0] if len(found) == 1 else seen("%d controls %r" % (len(found), name))

    return wait_for("%s %r" % (Atspi.role_get_name(role), name), probe)


def names(windows):
    return ", ".join("%r%s" % (window.name, "" if is_showing(window) else " (hidden)") for window in windows)


def walk_lists(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node.getRole() == pyatspi.ROLE_TREE and node.name == MAIL_LIST:
            yield node
            continue
        stack.extend(child for child in children(node) if is_showing(child))


if __name__ == "__main__":
    if sys.argv[1:] == ["--probe"]:
        Atspi.set_timeout(60000, 60000)
        sys.exit(run_probe())
    sys.exit(run_one_copy_walk(ResponsiveWalk, ("program", "data", "mails", "logs")))
