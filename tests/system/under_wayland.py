#!/usr/bin/env python3
"""The real program on Wayland compositors, with real input, as a user of a Wayland desktop has it:
KWin (KDE's compositor) natively, where a click on the calendar under About and About minimised
from its title bar are the user's way back to About; and weston with XWayland standing for a GNOME
session (with a stand-in for its desktop portal), where the program starts natively with Qt 6.8 or
later when the portal's title bars have a close button, through XWayland otherwise, unless the
user chose a platform, and is one application on the accessibility bus.

Both compositors run as windows on a private Xvfb (their X11 back ends), so that xdotool's clicks
and keys there are real input that the compositor hands to the program. KWin is asked where the
windows are and which is active through its scripting interface on the session bus.

Run by run_under_wayland.sh inside a private session bus.
    usage: under_wayland.py PATH/TO/tiveron
"""

import json
import functools
import os
import re
import shutil
import sys
import unittest

sys.dont_write_bytecode = True  # the source tree is kept free of bytecode caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
from system_test import FACTS, PROGRAM, run_tests  # noqa: E402
from desktop_portal import DesktopPortal  # noqa: E402
from program_process import ProgramProcess  # noqa: E402
import waiting  # noqa: E402
from wayland_compositor import Compositor, inside  # noqa: E402
from x11_client import X11Client  # noqa: E402

from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

CALENDAR = FACTS["calendar_title"]
ABOUT = FACTS["about_title"]
CALENDAR_SIZE = tuple(FACTS["calendar_size"])
DEADLINE = 20.0
POLL = 0.05
OUTPUT = (1024, 700)
# The Qt the program runs with (run_under_wayland.sh has it from the build).
QT_VERSION = tuple(int(part) for part in os.environ.get("TIVERON_QT_VERSION", "0").split("."))


wait_for = functools.partial(waiting.wait_for, deadline=DEADLINE, poll=POLL)


class KWin(Compositor):
    """KDE's compositor. The installed binary carries a file capability that a root process in a
    container may be refused at exec, so a plain copy of it runs. Its scripting interface tells
    where the windows are and minimises them as its title bar's button does."""

    def __init__(self):
        super().__init__(OUTPUT)
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.scripts = 0
        binary = os.path.join(self.runtime, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), binary)
        os.chmod(binary, 0o755)
        self.start([binary, "--x11-display", self.x.name, "--width", str(OUTPUT[0]), "--height", str(OUTPUT[1]),
                    "--socket", self.socket, "--no-lockscreen", "--no-global-shortcuts"],
                   # A script's print() goes to the log, where run_script reads it; a crash ends
                   # KWin without KDE's crash dialog.
                   {"QT_LOGGING_RULES": "js.debug=true;kwin_scripting.debug=true", "KDE_DEBUG": "1"})
        wait_for("KWin's scripting on the session bus", self.scripting_ready, alive=self.check_alive)

    def call(self, path, interface, method, arguments):
        return self.bus.call_sync("org.kde.KWin", path, interface, method, arguments, None,
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def scripting_ready(self):
        try:
            self.call("/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded", GLib.Variant("(s)", ("none",)))
            return True
        except GLib.Error:
            return False

    def run_script(self, body):
        """Runs JavaScript in KWin; what it hands to report() comes back, decoded from JSON."""
        self.scripts += 1
        marker = "tiveron-script-%d" % self.scripts
        path = os.path.join(self.runtime, marker + ".js")
        with open(path, "w", encoding="utf-8") as script:
            script.write("function report(value) { print('%s ' + JSON.stringify(value)); }\n"
                         "var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
                         % marker)
            script.write(body)
        (number,) = self.call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                              GLib.Variant("(ss)", (path, marker)))
        # KWin 5 names a loaded script /N, KWin 6 /Scripting/ScriptN.
        for object_path in ("/Scripting/Script%d" % number, "/%d" % number):
            try:
                self.call(object_path, "org.kde.kwin.Script", "run", None)
                break
            except GLib.Error:
                continue
        pattern = re.compile(re.escape(marker) + r" (.*)$", re.MULTILINE)
        found = wait_for("the output of a KWin script", lambda: pattern.search(self.log()), alive=self.check_alive)
        self.call("/Scripting", "org.kde.kwin.Scripting", "unloadScript", GLib.Variant("(s)", (marker,)))
        return json.loads(found.group(1))

    def windows(self, pid):
        """The program's windows that are mapped, by title: client area, minimised, active."""
        found = self.run_script(
            "var found = {};\n"
            "for (var i = 0; i < windows.length; ++i) {\n"
            "    var w = windows[i];\n"
            "    if (w.pid != %d) continue;\n"
            # The client area, without a title bar KWin may draw around it (with Breeze installed
            # it does, whatever the program asks): KWin 6 names it clientGeometry; KWin 5.27 has
            # no such property, and its bufferGeometry, the program's surface, is the same area
            # (the fallback can go with KWin 5).
            "    var g = w.clientGeometry || w.bufferGeometry;\n"
            "    found[w.caption] = {rect: [g.x, g.y, g.width, g.height], minimized: w.minimized, active: w.active};\n"
            "}\n"
            "report(found);\n" % pid)
        for window in found.values():
            window["rect"] = tuple(round(v) for v in window["rect"])
        return found

    def minimise(self, pid, title):
        self.run_script(
            "var done = false;\n"
            "for (var i = 0; i < windows.length; ++i)\n"
            "    if (windows[i].pid == %d && windows[i].caption == %s) { windows[i].minimized = true; done = true; }\n"
            "report(done);\n" % (pid, json.dumps(title)))

    def activate(self, pid, title):
        """Activates a window as a task bar's entry does, which also unminimises it."""
        self.run_script(
            "for (var i = 0; i < windows.length; ++i)\n"
            "    if (windows[i].pid == %d && windows[i].caption == %s) {\n"
            "        if (workspace.activeWindow !== undefined) workspace.activeWindow = windows[i];\n"
            "        else workspace.activeClient = windows[i];\n"
            "    }\n"
            "report(true);\n" % (pid, json.dumps(title)))


class Weston(Compositor):
    """weston with XWayland, whose X display it names in its log once it listens."""

    def __init__(self):
        super().__init__(OUTPUT)
        self.start(["weston", "--backend=x11-backend.so", "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1],
                    "--socket=" + self.socket, "--idle-time=0", "--xwayland"], {})
        found = wait_for("XWayland's display in weston's log",
                         lambda: re.search(r"xserver listening on display (:\d+)", self.log()),
                         alive=self.check_alive)
        self.xwayland = found.group(1)


class Session(unittest.TestCase):

    def setUp(self):
        self.stoppable = []

    def tearDown(self):
        for thing in reversed(self.stoppable):
            thing.stop()

    def keep(self, thing):
        self.stoppable.append(thing)
        return thing

    def start(self, environment):
        return self.keep(ProgramProcess(PROGRAM, environment))


class UnderKWin(Session):
    """KWin gives the focus to a window that a modal one blocks when it is clicked, and has no way
    back to a minimised window without a task bar."""

    @classmethod
    def setUpClass(cls):
        # One compositor for the class's tests: each test starts a program of its own.
        cls.kwin = KWin()
        cls.addClassCleanup(cls.kwin.stop)

    def setUp(self):
        super().setUp()
        env = self.kwin.program_environment()
        # KWin frames windows itself where it has a decoration plugin (Breeze); without one, KWin 5
        # leaves them bare and KWin 6 lets Qt draw a title bar of its own. Bare everywhere, a
        # window's geometry is its client area, where the clicks go.
        env.update(QT_QPA_PLATFORM="wayland", QT_WAYLAND_DISABLE_WINDOWDECORATION="1",
                   # Each time the program takes the focus back itself (modal_focus.cpp), on stderr.
                   QT_LOGGING_RULES="tiveron.modalfocus.debug=true")
        self.program = self.start(env)
        self.pid = self.program.process.pid

    def windows(self):
        return self.kwin.windows(self.pid)

    def wait_windows(self, what, condition):
        return wait_for(what, lambda: (lambda found: found if condition(found) else None)(self.windows()),
                        alive=self.program.check_alive)

    def open_about(self):
        calendar = self.wait_windows("the calendar, active",
                                     lambda w: CALENDAR in w and w[CALENDAR]["active"])[CALENDAR]
        self.assertEqual(calendar["rect"][2:], CALENDAR_SIZE)
        left, top, width, _ = calendar["rect"]
        # "?" sits at the right end of the description header.
        self.kwin.click(left + width - 16, top + 25)
        return self.wait_windows("About, active", lambda w: ABOUT in w and w[ABOUT]["active"])

    def click_calendar_beside_about(self, found):
        left, top, width, height = found[CALENDAR]["rect"]
        about = found[ABOUT]["rect"]
        corners = [(left + 40, top + height - 40), (left + width - 40, top + height - 40), (left + 40, top + 80)]
        point = next(p for p in corners if not inside(p, about))
        self.kwin.click(*point)

    def assert_return_closes_about(self):
        self.kwin.key("Return")
        self.wait_windows("About closed by Return, the calendar active again",
                          lambda w: ABOUT not in w and CALENDAR in w and w[CALENDAR]["active"])

    def test_a_click_on_the_calendar_under_about_leaves_the_keyboard_with_about(self):
        found = self.open_about()
        self.click_calendar_beside_about(found)
        # KWin 5 first activates the calendar, and About takes the focus back; Qt from 6.8 on marks
        # About as modal (xdg_dialog_v1) and KWin 6 keeps the focus with it.
        self.wait_windows("About active again after the click on the calendar",
                          lambda w: ABOUT in w and w[ABOUT]["active"] and not w[CALENDAR]["active"])
        self.assert_return_closes_about()
        # The program's own focus keeping is needed exactly where Qt does not mark modal windows:
        # should this fail with an older Qt, KWin keeps the focus by itself there too, and the
        # keeper can go for that Qt.
        steps = [line for line in self.program.stderr().splitlines() if line.startswith("tiveron.modalfocus")]
        self.assertEqual(bool(steps), QT_VERSION < (6, 8), steps)

    def test_about_minimised_comes_back_with_the_keyboard(self):
        found = self.open_about()
        self.kwin.minimise(self.pid, ABOUT)
        if self.windows()[CALENDAR]["minimized"]:
            # KWin 6 minimises the window a modal one blocks along with it, as X11 window managers
            # do: the calendar's task bar entry brings both back.
            self.kwin.activate(self.pid, CALENDAR)
        else:
            # Wherever About went, a click on the calendar, which is all the user has left, brings
            # it back in front with the keyboard.
            self.click_calendar_beside_about(found)
        self.wait_windows("About back, not minimised, active",
                          lambda w: ABOUT in w and not w[ABOUT]["minimized"] and w[ABOUT]["active"])
        self.assert_return_closes_about()


def titles(x11, pid):
    """The titles of process pid's windows on an X display (XWayland's), however deep they are."""
    return [title for title in (x11.title(w) for w in x11.every_window() if x11.pid(w) == pid) if title is not None]


class GnomeSessionUnderWeston(Session):
    """A GNOME Wayland session as a program sees it: XDG_CURRENT_DESKTOP=GNOME, a Wayland display
    and XWayland's X display (weston's XWayland stands for GNOME's)."""

    @classmethod
    def setUpClass(cls):
        cls.weston = Weston()
        cls.addClassCleanup(cls.weston.stop)

    def gnome_environment(self, **extra):
        env = self.weston.program_environment()
        env.update(XDG_CURRENT_DESKTOP="GNOME", DISPLAY=self.weston.xwayland,
                   # The Wayland requests the program makes, on its stderr.
                   WAYLAND_DEBUG="client")
        env.update(extra)
        return env

    def native_title_requests(self, program):
        return [line for line in program.stderr().splitlines() if "xdg_toplevel" in line and "set_title" in line]

    def calendar_platform(self, program, x11):
        """Where the calendar came up: "xcb" on XWayland, "wayland" natively."""
        pid = program.process.pid
        found = wait_for("the calendar, on XWayland or natively",
                         lambda: ("xcb" if CALENDAR in titles(x11, pid) else None)
                         or ("wayland" if any(CALENDAR in line for line in self.native_title_requests(program))
                             else None),
                         alive=program.check_alive)
        # On one of them only.
        if found == "xcb":
            self.assertEqual(self.native_title_requests(program), [])
        else:
            self.assertEqual(titles(x11, pid), [])
        return found

    def test_the_platform_follows_the_qt_and_the_desktop_portal(self):
        # Qt from 6.8 on draws GNOME's title bar natively, with the buttons the portal's settings
        # list; with a close button among them the program starts natively, else through XWayland.
        x11 = self.keep(X11Client(self.weston.xwayland))
        for layout, title_bars_close in (("appmenu:close", True), ("appmenu:", False), (None, False)):
            with self.subTest(button_layout=layout):
                portal = DesktopPortal(layout)
                program = ProgramProcess(PROGRAM, self.gnome_environment())
                try:
                    expected = "wayland" if title_bars_close and QT_VERSION >= (6, 8) else "xcb"
                    self.assertEqual(self.calendar_platform(program, x11), expected)
                finally:
                    program.stop()
                    portal.stop()

    def test_the_users_choice_of_platform_wins(self):
        program = self.start(self.gnome_environment(QT_QPA_PLATFORM="wayland"))
        wait_for("the calendar as a native Wayland window",
                 lambda: any(CALENDAR in line for line in self.native_title_requests(program)),
                 alive=program.check_alive)
        x11 = self.keep(X11Client(self.weston.xwayland))
        self.assertEqual(titles(x11, program.pid), [])

    def test_one_application_on_the_accessibility_bus(self):
        # The accessibility bus and its registry start on the session bus's demand, as on a desktop.
        # The portal's title bars without a close button: through XWayland with any Qt, and no
        # portal installed on the machine starts on demand.
        self.keep(DesktopPortal("appmenu:"))
        program = self.start(self.gnome_environment(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        pid = program.process.pid

        def applications():
            desktop = pyatspi.Registry.getDesktop(0)
            found = []
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                try:
                    if application is not None and application.get_process_id() == pid:
                        found.append(application)
                except GLib.Error:
                    continue
            return found

        def with_calendar():
            found = applications()
            return found if any(child.name == CALENDAR for app in found for child in app) else None

        found = wait_for("the program's calendar on the accessibility bus", with_calendar,
                         alive=program.check_alive)
        # GTK, started by Qt's GTK theme on GNOME, would register an empty application of its own
        # for the same process, and does so as Qt starts: by now it would be there.
        self.assertEqual([(app.get_toolkit_name(), app.childCount) for app in found], [("Qt", 1)])


if __name__ == "__main__":
    sys.exit(run_tests())
