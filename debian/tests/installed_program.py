#!/usr/bin/python3
"""The installed package as a user meets it: the menu entry's Exec line starts /usr/bin/tiveron on
a private Xvfb; the calendar shows day 1's recommendation; a click on another day shows that
day's; a click on "?" opens About and a click on its "OK" closes it; closing the calendar as a
window manager does ends the program with exit code 0 and nothing on stderr.

The texts it expects come from the source the package was built from (the day table and the
layouts); the windows are read through the accessibility bus, as a screen reader reads them, and
clicked with the X server's test extension, as a mouse clicks.
    usage (in a session bus of its own, e.g. dbus-run-session): installed_program.py
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# The helpers come from the source tree, which is kept free of bytecode caches.
sys.dont_write_bytecode = True
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
sys.path.insert(0, os.path.join(SOURCE, "tests", "support", "lib"))
sys.path.insert(0, os.path.join(SOURCE, "cmake"))
from layout_facts import Layout, facts  # noqa: E402
from private_x_server import start_xvfb, stop_process  # noqa: E402
from program_process import ProgramProcess  # noqa: E402
from system_python import require_module  # noqa: E402
from waiting import wait_for  # noqa: E402

require_module("pyatspi", "python3-pyatspi")
require_module("Xlib", "python3-xlib")
import pyatspi  # noqa: E402
from x11_client import X11Client  # noqa: E402

PROGRAM = "/usr/bin/tiveron"
DESKTOP_ENTRY = "/usr/share/applications/org.example.Tiveron.desktop"
CHOSEN_DAY = 17
# Generous: the accessibility bus and its registry start on first use, on a busy test machine.
DEADLINE = 60.0
POLL = 0.2


def day_texts():
    """The 30 recommendations, as src/app/day_texts.cpp fills the program's day table."""
    with open(os.path.join(SOURCE, "src", "app", "day_texts.cpp"), encoding="utf-8") as file:
        source = file.read()
    found = {int(day): re.sub(r"\\(.)", r"\1", text) for day, text in
             re.findall(r'm_texts\[(\d+)\]\s*=\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\);', source)}
    if sorted(found) != list(range(30)):
        raise SystemExit("day_texts.cpp does not fill positions 0 to 29: %s" % sorted(found))
    return [found[position] for position in range(30)]


def window_titles():
    """The calendar's and About's titles, as the program's layouts give them."""
    layouts = os.path.join(SOURCE, "src", "app", "layouts")
    found = facts(Layout(os.path.join(layouts, "TFRMMAIN.ui")), Layout(os.path.join(layouts, "TFRMABOUT.ui.in")))
    return found["calendar_title"], found["about_title"]


def exec_line():
    """The desktop entry's command, without its field codes (%f, %U and the like)."""
    with open(DESKTOP_ENTRY, encoding="utf-8") as file:
        lines = [line.strip() for line in file]
    command = next(line[len("Exec="):] for line in lines if line.startswith("Exec="))
    return [word for word in shlex.split(command) if not re.fullmatch(r"%[a-zA-Z]", word)]


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible[index]
        if child is not None:
            yield from walk(child)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def found(probe):
    """probe(), or None while the tree changes under it as windows come and go."""
    try:
        return probe()
    except Exception:  # noqa: BLE001 (AT-SPI raises what the bus gives)
        return None


def click(x11, accessible):
    """A left click in the middle of what the accessibility bus says the object covers."""
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x11.click(extents.x + extents.width // 2, extents.y + extents.height // 2)


def close(x11, pid, title):
    """Asks the program's mapped top-level window of that title to close (WM_DELETE_WINDOW), as a
    window manager's close box does; false while there is none."""
    for window in x11.top_level():
        if x11.viewable(window) and x11.pid(window) == pid and x11.title(window) == title:
            x11.delete_window(window)
            return True
    return False


def check(program, x11):
    texts = day_texts()
    calendar_title, about_title = window_titles()

    def calendar():
        app = application(program.process.pid)
        frames = [child for child in (app or []) if child.getRole() == pyatspi.ROLE_FRAME
                  and child.name == calendar_title and showing(child)]
        return frames[0] if len(frames) == 1 else None

    def recommendation(frame):
        return next((node for node in walk(frame) if node.getRole() == pyatspi.ROLE_LABEL
                     and node.name in texts and showing(node)), None)

    def day(frame, number):
        return next(node for node in walk(frame)
                    if node.getRole() == pyatspi.ROLE_LIST_ITEM and node.name == str(number))

    def about():
        app = application(program.process.pid)
        return next((child for child in (app or []) if child.getRole() == pyatspi.ROLE_DIALOG
                     and child.name == about_title and showing(child)), None)

    frame = wait_for("calendar window %r" % calendar_title, lambda: found(calendar), DEADLINE, POLL,
                     program.check_alive)
    shown = wait_for("recommendation in the calendar", lambda: found(lambda: recommendation(frame)),
                     DEADLINE, POLL, program.check_alive)
    if shown.name != texts[0]:
        raise AssertionError("the calendar opens on %r, not day 1's %r" % (shown.name, texts[0]))
    print("The calendar shows day 1: %s" % shown.name)

    click(x11, day(frame, CHOSEN_DAY))
    wait_for("day %d's recommendation after a click on %d" % (CHOSEN_DAY, CHOSEN_DAY),
             lambda: found(lambda: recommendation(frame).name == texts[CHOSEN_DAY - 1]), DEADLINE, POLL,
             program.check_alive)
    print("A click on %d shows: %s" % (CHOSEN_DAY, texts[CHOSEN_DAY - 1]))

    buttons = [node for node in walk(frame) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if len(buttons) != 1:
        raise AssertionError("the calendar has %d buttons, not the one \"?\"" % len(buttons))
    click(x11, buttons[0])
    dialog = wait_for("About window %r after a click on \"?\"" % about_title, lambda: found(about), DEADLINE,
                      POLL, program.check_alive)
    ok = [node for node in walk(dialog) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "OK"]
    if len(ok) != 1:
        raise AssertionError("About has no one OK button")
    print("A click on \"?\" opens %r" % about_title)
    click(x11, ok[0])
    wait_for("About closed after a click on OK", lambda: found(lambda: about() is None and calendar()),
             DEADLINE, POLL, program.check_alive)
    if found(lambda: recommendation(calendar()).name) != texts[CHOSEN_DAY - 1]:
        raise AssertionError("the calendar no longer shows day %d after About" % CHOSEN_DAY)
    print("A click on OK closes it; the calendar still shows day %d" % CHOSEN_DAY)

    wait_for("the calendar's X window to close", lambda: close(x11, program.process.pid, calendar_title),
             DEADLINE, POLL, program.check_alive)
    try:
        code = program.process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still runs %.0f s after its window was asked to close" % DEADLINE)
    if code != 0:
        raise AssertionError("the program ended with exit code %d: %s" % (code, program.stderr()))
    if program.stderr():
        raise AssertionError("the program wrote on stderr: %r" % program.stderr())
    print("Closing the calendar ends it with exit code 0")


def main():
    command = exec_line()
    print("%s: Exec=%s" % (DESKTOP_ENTRY, " ".join(command)))
    if len(command) != 1 or shutil.which(command[0]) != PROGRAM:
        raise SystemExit("FAIL: the menu entry's Exec line %r does not start %s" % (command, PROGRAM))
    x_server, name = start_xvfb(1280, 1024)
    runtime = tempfile.TemporaryDirectory()
    os.chmod(runtime.name, 0o700)
    environment = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       XDG_RUNTIME_DIR=runtime.name)
    program = None
    try:
        x11 = X11Client(name)
        program = ProgramProcess(command[0], environment)
        running = os.path.realpath("/proc/%d/exe" % program.process.pid)
        if running != PROGRAM:
            raise AssertionError("the Exec line started %s, not %s" % (running, PROGRAM))
        check(program, x11)
    except AssertionError as error:
        print("FAIL: %s" % error, file=sys.stderr)
        return 1
    finally:
        if program is not None:
            program.stop()
        stop_process(x_server)
        runtime.cleanup()
    print("PASS: the installed program, started as its menu entry says, on a private X server")
    return 0


if __name__ == "__main__":
    sys.exit(main())
