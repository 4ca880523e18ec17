#!/usr/bin/env python3
"""The real program on X11 desktops run by a real window manager (openbox, and metacity where it
behaves differently), looked at and driven from outside as a user would: window types and
stacking, input that arrives while the program is stopped, small screens, minimum sizes, a dark
colour scheme, a large font, the keyboard and keys held down with the X server's own auto-repeat.

Usage: python3 under_window_manager.py PATH/TO/tiveron
(the windows' titles, sizes and places come from the build's layout-facts.json, found beside the
program's build folder or named by TIVERON_LAYOUT_FACTS)
Each test starts its own Xvfb (of the screen size it needs) and a window manager on it.
"""

import functools
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # the source tree is kept free of bytecode caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
from system_test import FACTS, PROGRAM, run_tests  # noqa: E402
from desktop_portal import DesktopPortal  # noqa: E402
from private_x_server import start_xvfb, stop_process  # noqa: E402
from program_process import ProgramProcess  # noqa: E402
from required_tools import require_tools, require_tools_or_exit, skip_or_fail  # noqa: E402
from system_python import require_module  # noqa: E402
from waiting import wait_for  # noqa: E402
from x11_client import X11Client  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.protocol import event  # noqa: E402

# For the stand-in desktop portal.
require_module("gi", "python3-gi")

CALENDAR = FACTS["calendar_title"]
ABOUT = FACTS["about_title"]
CLIENT = tuple(FACTS["calendar_size"])
DESIGNED = tuple(FACTS["calendar_position"])
ABOUT_CLIENT = tuple(FACTS["about_size"])
# Inside the About window's client area: the middle of "OK", and the start of the address (the
# first 90 pixels, which its text covers).
_left, _top, _width, _height = FACTS["ok_rect"]
OK_BUTTON = (_left + _width // 2, _top + _height // 2)
ADDRESS = tuple(FACTS["address_rect"][:2]) + (90, FACTS["address_rect"][3])
DEADLINE = 20.0
POLL = 0.05

# _MOTIF_WM_HINTS bits
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_RESIZE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 2, 8, 16, 32
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 32, 64


def luminance(rgb):
    def channel(value):
        value /= 255.0
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = rgb
    return 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "metacity": ["metacity", "--sm-disable", "--no-composite"],
}


wait_for_desktop = functools.partial(wait_for, deadline=DEADLINE, poll=POLL)


class Desktop(X11Client):
    """A private Xvfb of the given size with a window manager (openbox unless told) managing it,
    and a connection to it."""

    def __init__(self, width, height, manager="openbox"):
        self.size = (width, height)
        self.server, name = start_xvfb(width, height)
        self.config = tempfile.TemporaryDirectory()
        environment = dict(os.environ, DISPLAY=name, XDG_CONFIG_HOME=self.config.name)
        self.manager = subprocess.Popen(WINDOW_MANAGERS[manager], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        super().__init__(name)
        self.wait_until_managing(manager)
        self.keep_pointer_away()

    def wait_until_managing(self, manager):
        """Returns once the window manager answers requests, not just once it has claimed the
        screen. openbox 3.6.1 (Debian 12) sets _NET_SUPPORTING_WM_CHECK early in its start-up; a
        window mapped after that but before its main loop runs has its map request read into
        openbox's own event queue, which the main loop looks at only when a further event comes
        in (its xqueue.c asks XPending, which does not count that queue): on a busy machine the
        program's window then stays unmapped and unmanaged until something else happens on the
        display, with nothing on stderr (one property change on the root window then has it
        managed at once). So the manager is asked for a window's frame extents, again at every
        poll, until it answers: each request is also the further event that lets a queue held
        like that go on. Waiting on _NET_SUPPORTING_WM_CHECK alone is enough again once
        openbox's main loop also dispatches the events it has already queued."""
        probe = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        request = event.ClientMessage(window=probe, client_type=self.atom("_NET_REQUEST_FRAME_EXTENTS"),
                                      data=(32, [0, 0, 0, 0, 0]))

        def answering():
            if self.property(self.root, "_NET_SUPPORTING_WM_CHECK") is None:
                return False
            if self.property(probe, "_NET_FRAME_EXTENTS") is not None:
                return True
            self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            self.x.sync()
            return False

        wait_for_desktop("%s answering requests" % manager, answering)
        probe.destroy()
        self.x.sync()

    def stop(self):
        super().stop()
        for process in (self.manager, self.server):
            stop_process(process)
        self.config.cleanup()


def program_on(desktop, environment=None):
    """The program in a process of its own on the desktop, its stderr kept."""
    env = dict(os.environ, DISPLAY=desktop.name, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    env.update(environment or {})
    return ProgramProcess(PROGRAM, env, own_runtime_folder=True)


class UnderWindowManager(unittest.TestCase):
    def setUp(self):
        self.desktops = []
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.stop()
        for desktop in self.desktops:
            desktop.stop()

    def desktop(self, width=1280, height=800, manager="openbox"):
        require_tools(self, "%s:%s" % (manager, manager))
        desktop = Desktop(width, height, manager)
        self.desktops.append(desktop)
        return desktop

    def start(self, desktop, environment=None):
        program = program_on(desktop, environment)
        self.programs.append(program)
        return program

    def wait_until(self, what, probe, program):
        return wait_for_desktop(what, probe, alive=program.check_alive, context=program.stderr)

    def window(self, desktop, program, title):
        def find():
            found = [w for w in desktop.windows_of(program.process.pid) if desktop.title(w) == title]
            return found[0] if len(found) == 1 else None
        window = self.wait_until("window %r" % title, find, program)
        # Drawn and placed: the window manager has put its frame around it.
        self.wait_until("a frame around %r" % title,
                        lambda: desktop.property(window, "_NET_FRAME_EXTENTS") is not None, program)
        return window

    def about_shown(self, desktop, program):
        return [w for w in desktop.windows_of(program.process.pid) if desktop.title(w) == ABOUT]

    def click_help(self, desktop, calendar, scale=1):
        """Clicks "?", at the right end of the description header whatever the window's width."""
        width = desktop.client(calendar)[2]
        desktop.click_in(calendar, (width - 16 * scale, 25 * scale))

    def open_about(self, desktop, program, calendar, scale=1):
        self.click_help(desktop, calendar, scale)
        return self.window(desktop, program, ABOUT)

    def close_and_click_help_while_stopped(self, desktop, program, calendar, about, closing, pause=0.0):
        """Closes About by "OK" or its close box, then clicks "?", while the program is stopped:
        both reach it together when it goes on."""
        os.kill(program.process.pid, signal.SIGSTOP)
        try:
            if closing == "OK":
                desktop.click_in(about, OK_BUTTON)
            else:
                desktop.delete_window(about)
            time.sleep(pause)
            self.click_help(desktop, calendar)
        finally:
            os.kill(program.process.pid, signal.SIGCONT)

    def wait_closed(self, desktop, program):
        self.wait_until("the About window closed", lambda: not self.about_shown(desktop, program), program)

    def assert_inside(self, rect, size, what):
        left, top, width, height = rect
        self.assertTrue(left >= 0 and top >= 0 and left + width <= size[0] and top + height <= size[1],
                        "%s %s is not inside the %dx%d screen" % (what, rect, size[0], size[1]))

    def test_about_is_a_modal_dialog_of_the_calendar(self):
        desktop = self.desktop()
        program = self.start(desktop)
        calendar = self.window(desktop, program, CALENDAR)
        self.assertEqual(desktop.frame(calendar)[:2], DESIGNED)
        about = self.open_about(desktop, program, calendar)

        self.assertEqual(desktop.property(about, "WM_TRANSIENT_FOR"), [calendar.id])
        types = desktop.property(about, "_NET_WM_WINDOW_TYPE")
        self.assertEqual(types[0], desktop.atom("_NET_WM_WINDOW_TYPE_DIALOG"))
        self.assertIn(desktop.atom("_NET_WM_STATE_MODAL"), desktop.property(about, "_NET_WM_STATE") or [])
        # The window manager lets it be closed, moved and resized.
        allowed = set(desktop.property(about, "_NET_WM_ALLOWED_ACTIONS") or [])
        for action in ("_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MOVE"):
            self.assertIn(desktop.atom(action), allowed, action)
        # The program asks for a close box and a sizeable border, no minimise or maximise. (openbox
        # shows its buttons for both all the same: see below.)
        flags, functions, decorations = (desktop.property(about, "_MOTIF_WM_HINTS") + [0, 0, 0])[:3]
        self.assertEqual(flags & (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS),
                         MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS)
        self.assertTrue(functions & MWM_FUNC_CLOSE and functions & MWM_FUNC_RESIZE)
        self.assertFalse(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE))
        self.assertFalse(decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE))

        # Centred over the calendar, at its designed height and as wide as its history's lines
        # need at the desktop's font (at least its designed width), which is also its minimum.
        cx, cy, cw, ch = desktop.client(calendar)
        ax, ay, aw, ah = desktop.client(about)
        self.assertEqual(ah, ABOUT_CLIENT[1])
        self.assertGreaterEqual(aw, ABOUT_CLIENT[0])
        self.assertEqual(self.settled_minimum_size(desktop, program, about), (aw, ah))
        self.assertLessEqual(abs((ax + aw / 2) - (cx + cw / 2)) + abs((ay + ah / 2) - (cy + ch / 2)), 2)

        # A click on the blocked calendar's title bar raises the calendar, and its dialog with it.
        left, top, width, _ = desktop.frame(calendar)
        extents = desktop.property(calendar, "_NET_FRAME_EXTENTS")
        for attempt in range(7):
            desktop.click(left + 60 + 10 * attempt, top + extents[2] // 2)
            time.sleep(0.3)
            stacking = [w.id for w in desktop.managed()]
            self.assertTrue(desktop.viewable(about), "attempt %d: About is no longer shown" % attempt)
            self.assertGreater(stacking.index(about.id), stacking.index(calendar.id),
                               "attempt %d: the calendar was raised over About" % attempt)

        # Minimised or maximised all the same, it comes back as it was, over the calendar.
        geometry = desktop.client(about)
        for request in ("minimise", "maximise"):
            desktop.change_state(about, request)
            time.sleep(0.5)
            self.wait_until("About back after %s" % request,
                            lambda: desktop.viewable(about) and desktop.client(about) == geometry, program)

        desktop.delete_window(about)
        self.wait_closed(desktop, program)
        self.assertTrue(desktop.viewable(calendar))
        # Closed, not destroyed: it opens again as the same dialog.
        about = self.open_about(desktop, program, calendar)
        self.assertEqual(desktop.property(about, "WM_TRANSIENT_FOR"), [calendar.id])
        desktop.click_in(about, OK_BUTTON)
        self.wait_closed(desktop, program)
        self.assertEqual(program.stderr(), "")

    def test_input_that_arrives_together_while_the_program_is_stopped(self):
        desktop = self.desktop()
        program = self.start(desktop)
        calendar = self.window(desktop, program, CALENDAR)
        for closing in ("OK", "close box") * 3:
            about = self.open_about(desktop, program, calendar)
            time.sleep(0.2)
            self.close_and_click_help_while_stopped(desktop, program, calendar, about, closing)
            # Whatever came of it, it is a state slow clicks give: About open once, or closed,
            # and no other window (an error box) at all.
            time.sleep(1.0)
            windows = desktop.windows_of(program.process.pid)
            titles = sorted(desktop.title(w) for w in windows)
            self.assertIn(titles, ([CALENDAR], sorted([CALENDAR, ABOUT])), "after %s and ?" % closing)
            self.assertEqual(program.stderr(), "", "after %s and ?" % closing)
            shown = self.about_shown(desktop, program)
            if shown:
                desktop.click_in(shown[0], OK_BUTTON)
                self.wait_closed(desktop, program)
        # Still answering.
        about = self.open_about(desktop, program, calendar)
        desktop.delete_window(about)
        self.wait_closed(desktop, program)

    def test_enter_presses_the_focused_button(self):
        desktop = self.desktop()
        program = self.start(desktop)
        calendar = self.window(desktop, program, CALENDAR)
        self.wait_until("the calendar active",
                        lambda: desktop.property(desktop.root, "_NET_ACTIVE_WINDOW") == [calendar.id], program)
        desktop.key("Tab")      # from the day list to "?"
        desktop.key("Return")
        about = self.window(desktop, program, ABOUT)
        self.wait_until("About active",
                        lambda: desktop.property(desktop.root, "_NET_ACTIVE_WINDOW") == [about.id], program)
        desktop.key("Escape")   # neither window has a cancel button
        time.sleep(0.3)
        self.assertTrue(self.about_shown(desktop, program))
        desktop.key("KP_Enter")  # on "OK"
        self.wait_closed(desktop, program)

    def assert_centred(self, desktop, calendar, about, what):
        cx, cy, cw, ch = desktop.client(calendar)
        ax, ay, aw, ah = desktop.client(about)
        self.assertLessEqual(abs((ax + aw / 2) - (cx + cw / 2)) + abs((ay + ah / 2) - (cy + ch / 2)), 2,
                             "%s: About at %s is not centred over the calendar at %s"
                             % (what, (ax, ay, aw, ah), (cx, cy, cw, ch)))

    def count_openings(self, desktop, program, shown, seconds):
        """How many times About came up within the given time, looked at every few milliseconds,
        from the state it was in before."""
        openings = 0
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            now = bool(self.about_shown(desktop, program))
            openings += now and not shown
            shown = now
            time.sleep(0.005)
        return openings, shown

    def test_a_held_key_presses_once(self):
        require_tools(self, "xdotool:xdotool")
        desktop = self.desktop()  # Xvfb repeats held keys as a real keyboard's server does
        program = self.start(desktop)
        calendar = self.window(desktop, program, CALENDAR)
        self.wait_until("the calendar active",
                        lambda: desktop.property(desktop.root, "_NET_ACTIVE_WINDOW") == [calendar.id], program)
        desktop.key("Tab")  # from the day list to "?"
        for key, where in (("Return", "?"), ("Return", "OK"), ("space", "?"), ("space", "OK")):
            with self.subTest(key=key, on=where):
                before = bool(self.about_shown(desktop, program))
                # Held for 3 s, the X server repeats it some 75 times. (Space presses a button as
                # it is released, Return as it goes down.)
                desktop.xdotool("keydown", key)
                try:
                    openings, shown = self.count_openings(desktop, program, before, 3.0)
                finally:
                    desktop.xdotool("keyup", key)
                after, shown = self.count_openings(desktop, program, shown, 1.0)
                openings += after
                # One press: "?" opens About once and leaves it open; "OK" closes it, once.
                self.assertEqual(shown, not before, "About %s after %s held on %s"
                                 % ("open" if shown else "closed", key, where))
                self.assertEqual(openings, 0 if before else 1,
                                 "About opened %d times while %s was held on %s" % (openings, key, where))
                active = self.about_shown(desktop, program)[0] if shown else calendar
                self.wait_until("the window with the focus active",
                                lambda: desktop.property(desktop.root, "_NET_ACTIVE_WINDOW") == [active.id],
                                program)
        self.assertEqual(program.stderr(), "")

    def test_a_key_down_before_the_focus_comes_back_waits_for_its_release(self):
        # The focus comes back to the calendar from another program's window with Return down
        # on "?". Held over from the other window, the key presses nothing until it is released;
        # gone down after the focus came back (though before the busy program heard of it), it
        # presses once, as long as it is held.
        require_tools(self, "xdotool:xdotool")
        desktop = self.desktop()
        program = self.start(desktop)
        calendar = self.window(desktop, program, CALENDAR)
        self.wait_until("the calendar active", lambda: desktop.active() == calendar.id, program)
        desktop.key("Tab")  # from the day list to "?"
        other = desktop.other_program_window()
        for down in ("before the focus comes back", "as the focus comes back"):
            with self.subTest(down=down):
                desktop.activate(other)
                self.wait_until("the other window active", lambda: desktop.active() == other.id, program)
                time.sleep(0.3)
                if down.startswith("before"):
                    desktop.xdotool("keydown", "Return")
                    time.sleep(0.3)
                os.kill(program.process.pid, signal.SIGSTOP)
                try:
                    desktop.activate(calendar)
                    self.wait_until("the calendar active again", lambda: desktop.active() == calendar.id, program)
                    if down.startswith("as"):
                        desktop.xdotool("keydown", "Return")
                    time.sleep(0.2)
                finally:
                    os.kill(program.process.pid, signal.SIGCONT)
                try:
                    openings, shown = self.count_openings(desktop, program, False, 1.5)
                finally:
                    desktop.xdotool("keyup", "Return")
                after, shown = self.count_openings(desktop, program, shown, 1.0)
                self.assertEqual(openings + after, 0 if down.startswith("before") else 1,
                                 "About opened %d times for Return down %s" % (openings + after, down))
                if shown:
                    desktop.delete_window(self.about_shown(desktop, program)[0])
                    self.wait_closed(desktop, program)
        self.assertEqual(program.stderr(), "")

    def test_about_reopened_while_closing_is_centred_under_metacity(self):
        desktop = self.desktop(manager="metacity")
        program = self.start(desktop)
        calendar = self.window(desktop, program, CALENDAR)
        about = self.open_about(desktop, program, calendar)
        time.sleep(0.3)
        self.assert_centred(desktop, calendar, about, "first opening")
        for attempt, closing in enumerate(("OK", "close box") * 3):
            # "?" clicked while About is still closing: both reach the program together.
            self.close_and_click_help_while_stopped(desktop, program, calendar, about, closing, pause=0.1)
            time.sleep(1.0)
            shown = self.about_shown(desktop, program)
            if not shown:
                about = self.open_about(desktop, program, calendar)
            else:
                about = shown[0]
            time.sleep(0.3)
            self.assert_centred(desktop, calendar, about, "opening %d, after %s" % (attempt + 2, closing))
        self.assertEqual(program.stderr(), "")

    def test_small_screens_keep_the_windows_on_the_screen(self):
        cases = [((1280, 800), {}), ((1024, 768), {}), ((800, 600), {}), ((640, 480), {}),
                 ((1920, 1080), {"QT_SCALE_FACTOR": "2"}), ((1280, 800), {"QT_SCALE_FACTOR": "2"})]
        for size, environment in cases:
            with self.subTest(size=size, environment=environment):
                desktop = Desktop(*size)
                program = program_on(desktop, environment)
                try:
                    self.check_placement(desktop, program, size, environment)
                finally:
                    program.stop()
                    desktop.stop()

    def check_placement(self, desktop, program, size, environment):
        scale = int(environment.get("QT_SCALE_FACTOR", "1"))
        calendar = self.window(desktop, program, CALENDAR)
        time.sleep(0.5)  # the frame is checked again once the window manager has drawn it
        frame = desktop.frame(calendar)
        self.assert_inside(frame, size, "the calendar's frame")
        client = desktop.client(calendar)
        designed = (DESIGNED[0] * scale, DESIGNED[1] * scale)
        full = (CLIENT[0] * scale, CLIENT[1] * scale)
        extra = (frame[2] - client[2], frame[3] - client[3])
        if designed[0] + full[0] + extra[0] <= size[0] and designed[1] + full[1] + extra[1] <= size[1]:
            self.assertEqual(frame[:2], designed, "the designed place, where the frame fits")
        else:
            # Moved just enough: against the right or bottom edge wherever it was moved (to the
            # pixel, or to the logical pixel when scaled).
            if frame[0] != designed[0]:
                self.assertLess(size[0] - (frame[0] + frame[2]), scale)
            if frame[1] != designed[1]:
                self.assertLess(size[1] - (frame[1] + frame[3]), scale)
        if full[0] + extra[0] <= size[0] and full[1] + extra[1] <= size[1]:
            self.assertEqual(client[2:], full, "the designed size, where it fits")
        # "?" can be clicked, and the About window opens inside the screen too.
        about = self.open_about(desktop, program, calendar, scale)
        time.sleep(0.3)
        self.assert_inside(desktop.frame(about), size, "the About window's frame")
        desktop.click_in(about, (OK_BUTTON[0] * scale, OK_BUTTON[1] * scale))
        self.wait_closed(desktop, program)

    def test_windows_cannot_be_made_smaller_than_their_controls_need(self):
        desktop = self.desktop()
        program = self.start(desktop)
        calendar = self.window(desktop, program, CALENDAR)
        self.check_minimum_size(desktop, program, calendar, CLIENT, shrinks_from=(218, 124))
        about = self.open_about(desktop, program, calendar)
        # At its designed height, and as wide as its history's lines need at the desktop's font.
        fitted = tuple(desktop.client(about)[2:])
        self.assertEqual(fitted[1], ABOUT_CLIENT[1])
        self.assertGreaterEqual(fitted[0], ABOUT_CLIENT[0])
        self.check_minimum_size(desktop, program, about, fitted, shrinks_from=None)
        desktop.click_in(about, OK_BUTTON)
        self.wait_closed(desktop, program)
        self.assertEqual(program.stderr(), "")

    def settled_minimum_size(self, desktop, program, window):
        """The minimum size the program tells the window manager once the window is painted and
        the hint has stopped changing: the minimums that only keep a window's texts whole when it
        is made smaller follow its first paint."""
        width, height = desktop.client(window)[2:]

        def painted():
            return len({p for row in desktop.picture(window, (0, 0, width, height)) for p in row}) > 2
        self.wait_until("the window painted", painted, program)
        reads = []

        def settled():
            reads.append(desktop.minimum_size(window))
            last = reads[-3:]
            return last[0] if len(last) == 3 and last[0] and last.count(last[0]) == 3 else None
        return self.wait_until("a settled minimum size", settled, program)

    def check_minimum_size(self, desktop, program, window, designed, shrinks_from):
        minimum = self.settled_minimum_size(desktop, program, window)
        self.assertLessEqual(minimum, designed)
        if shrinks_from:
            # Wider than what let "?" cover the header's caption (day 1's text fits the height).
            self.assertGreater(minimum[0], shrinks_from[0])
            self.assertGreaterEqual(minimum[1], shrinks_from[1])
        else:
            self.assertEqual(minimum, designed, "all of About's controls visible")

        # Larger stays allowed.
        larger = (designed[0] + 100, designed[1] + 80)
        desktop.move_resize(window, *larger)
        self.wait_until("the window enlarged", lambda: tuple(desktop.client(window)[2:]) == larger, program)
        # Dragged by the frame's bottom right corner as far up and left as the mouse goes, it
        # stops at the minimum.
        left, top, width, height = desktop.frame(window)
        desktop.drag((left + width - 2, top + height - 2), (left + 5, top + 5))
        self.wait_until("the window at its minimum after a drag",
                        lambda: tuple(desktop.client(window)[2:]) == minimum, program)
        # Asked by a pager or a key binding, the window manager keeps to it too.
        desktop.move_resize(window, *larger)
        self.wait_until("the window enlarged", lambda: tuple(desktop.client(window)[2:]) == larger, program)
        desktop.move_resize(window, 50, 50)
        self.wait_until("the window at its minimum", lambda: tuple(desktop.client(window)[2:]) == minimum, program)
        time.sleep(0.3)
        self.assertEqual(tuple(desktop.client(window)[2:]), minimum)
        desktop.move_resize(window, *designed)
        self.wait_until("the window back at its size", lambda: tuple(desktop.client(window)[2:]) == designed,
                        program)

    def test_large_desktop_font_grows_about_just_enough(self):
        require_tools(self, "qt6ct:qt6ct")
        config = tempfile.TemporaryDirectory()
        self.addCleanup(config.cleanup)
        os.makedirs(os.path.join(config.name, "qt6ct"))
        with open(os.path.join(config.name, "qt6ct", "qt6ct.conf"), "w") as file:
            # Both fonts, as qt6ct itself writes them: without a fixed one Qt warns of an invalid
            # font description.
            file.write('[Appearance]\nstyle=Fusion\n\n[Fonts]\ngeneral="DejaVu Sans,24,-1,5,50,0,0,0,0,0"\n'
                       'fixed="DejaVu Sans Mono,24,-1,5,50,0,0,0,0,0"\n')
        # A screen with room for About centred over the calendar: at 24 pt its history's lines
        # alone are some 950 pixels wide.
        desktop = self.desktop(1920, 1080)
        # Debian 13's qt6ct 0.10 prints debug lines of its own (plain qDebug); the program itself
        # prints none, so with debug output off its warnings still show.
        program = self.start(desktop, {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config.name,
                                       "QT_LOGGING_RULES": "default.debug=false"})
        calendar = self.window(desktop, program, CALENDAR)
        # The calendar's controls still fit its designed client area.
        self.assertEqual(tuple(desktop.client(calendar)[2:]), CLIENT)
        about = self.open_about(desktop, program, calendar)
        time.sleep(0.3)
        cx, cy, cw, ch = desktop.client(calendar)
        ax, ay, aw, ah = desktop.client(about)
        # Larger for its larger texts (the history's lines, and the version's line wider than the
        # box was at 24 pt), centred, and no smaller than that.
        self.assertGreaterEqual(aw, ABOUT_CLIENT[0])
        self.assertGreater(ah, ABOUT_CLIENT[1])
        self.assertLessEqual(abs((ax + aw / 2) - (cx + cw / 2)) + abs((ay + ah / 2) - (cy + ch / 2)), 2)
        self.assertEqual(desktop.minimum_size(about), (aw, ah))
        desktop.delete_window(about)
        self.wait_closed(desktop, program)
        self.assertEqual(program.stderr(), "")

    def test_dark_colour_scheme_keeps_the_address_readable(self):
        if not os.path.exists("/usr/share/qt6ct/colors/darker.conf"):
            skip_or_fail(self, "not installed: /usr/share/qt6ct/colors/darker.conf (package qt6ct)")
        config = tempfile.TemporaryDirectory()
        self.addCleanup(config.cleanup)
        os.makedirs(os.path.join(config.name, "qt6ct"))
        with open(os.path.join(config.name, "qt6ct", "qt6ct.conf"), "w") as file:
            file.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n"
                       "custom_palette=true\nstyle=Fusion\n")
        desktop = self.desktop()
        program = self.start(desktop, {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config.name})
        calendar = self.window(desktop, program, CALENDAR)
        about = self.open_about(desktop, program, calendar)
        time.sleep(0.5)
        pixels = [p for row in desktop.picture(about, ADDRESS) for p in row]
        background = max(set(pixels), key=pixels.count)
        self.assertLess(luminance(background), 0.05, "the dark scheme is not in use: %s" % (background,))
        text = max(pixels, key=lambda p: contrast(p, background))
        ratio = contrast(text, background)
        self.assertGreaterEqual(ratio, 4.5, "the address %s on %s: %.2f:1" % (text, background, ratio))
        # Still a link colour: blue clearly dominates.
        self.assertGreater(text[2], max(text[0], text[1]) + 40, "the address is not blue: %s" % (text,))


if __name__ == "__main__":
    require_tools_or_exit("Xvfb:xvfb", "openbox:openbox")
    # The session's desktop portal, answering that it has no settings: Qt from 6.5 on asks it for
    # the colour scheme, and a portal installed on the machine, started on demand, would mount its
    # document store in the program's run-time folder, which the test could then not remove.
    portal = DesktopPortal()
    try:
        code = run_tests()
    finally:
        portal.stop()
    sys.exit(code)
