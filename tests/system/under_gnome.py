#!/usr/bin/env python3
"""The real program in GNOME's Wayland session, as its user sees it: GNOME Shell headless, on a
1920x1200 virtual monitor, with the desktop portal a GNOME session has, at a fractional scale
(mutter's scale-monitor-framebuffer). The program starts as it chooses; the checks are a user's:
its text as sharp as at scale 1 (against the same text enlarged, which is how a scale-1 picture
looks at that scale), About attached to the calendar and centred over it, the keyboard kept by
About after a click on the calendar, and a close button in the calendar's title bar that ends the
program.

GNOME Shell runs an automation script that opens its Eval interface on the session bus; through
it the test reads the windows (mutter's own view of them) and gives real input with virtual
devices. Screenshots come from the shell's Screenshot interface.

Run by run_under_gnome.sh inside a private session bus.
    usage: under_gnome.py PATH/TO/tiveron               the checks, at 1.25
           under_gnome.py PATH/TO/tiveron --table       sharpness of both paths at 1, 1.25, 1.5, 2,
                                                        with and without xwayland-native-scaling
"""

import functools
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # the source tree is kept free of bytecode caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
from system_test import FACTS, PROGRAM, run_tests  # noqa: E402
from private_x_server import stop_process  # noqa: E402
from program_process import ProgramProcess  # noqa: E402
import waiting  # noqa: E402

from gi.repository import Gio, GLib  # noqa: E402
from PIL import Image  # noqa: E402

CALENDAR = FACTS["calendar_title"]
ABOUT = FACTS["about_title"]
CALENDAR_SIZE = tuple(FACTS["calendar_size"])
DEADLINE = 30.0
POLL = 0.1
FRACTIONAL = "scale-monitor-framebuffer"
XWAYLAND_NATIVE = "xwayland-native-scaling"
# An edge of the text that changes the grey level by at least this much counts.
EDGE = 96


wait_for = functools.partial(waiting.wait_for, deadline=DEADLINE, poll=POLL)


class Shell:
    """GNOME Shell, headless, with the given experimental features of mutter's."""

    def __init__(self, features):
        self.home = tempfile.mkdtemp(prefix="tiveron-gnome-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        script = os.path.join(self.home, "eval.js")
        with open(script, "w", encoding="utf-8") as file:
            file.write("export async function run() {\n"
                       "    global.context.unsafe_mode = true;\n"
                       "    await new Promise(() => {});\n"
                       "}\n")
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime, GSETTINGS_BACKEND="keyfile",
                        XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)
        subprocess.run(["gsettings", "set", "org.gnome.mutter", "experimental-features",
                        "[%s]" % ", ".join("'%s'" % f for f in features)], env=self.env, check=True)
        self.log_path = os.path.join(self.home, "shell.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1920x1200",
                 "--automation-script=" + script], env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        wait_for("GNOME Shell's Eval", self.eval_ready, deadline=90, alive=self.check_alive)
        # XWayland's display, and the key to it that mutter made.
        self.display = self.eval("imports.gi.GLib.getenv('DISPLAY')")
        self.xauthority = self.eval("imports.gi.GLib.getenv('XAUTHORITY')") or ""
        self.start_portal_as_a_session_has_it()
        # GNOME's settings daemon tells X11 programs the scale (Xft.dpi), as in a session.
        self.xsettings = subprocess.Popen(["/usr/libexec/gsd-xsettings"], env=self.program_environment(),
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
        # The virtual pointer and keyboard, a while before their first use: GNOME Shell 48.7's seat
        # drops what a device sends before it has been added (a first click was lost).
        self.eval("(() => { const C = imports.gi.Clutter, seat = C.get_default_backend().get_default_seat();"
                  " global.tiveronPointer = seat.create_virtual_device(C.InputDeviceType.POINTER_DEVICE);"
                  " global.tiveronKeyboard = seat.create_virtual_device(C.InputDeviceType.KEYBOARD_DEVICE);"
                  " return true; })()")
        time.sleep(0.5)

    def start_portal_as_a_session_has_it(self):
        """GNOME's session manager gives the bus the session's displays, for the services it
        starts; the desktop portal and its GNOME back end need them. The shell started the portal
        before that, without its back ends: it is ended, to start anew on demand."""
        bus_call = lambda method, arguments: self.call(  # noqa: E731
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, arguments)
        session = {name: self.env[name] for name in ("HOME", "XDG_RUNTIME_DIR", "GSETTINGS_BACKEND",
                                                     "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")}
        session.update(DISPLAY=self.display, XAUTHORITY=self.xauthority, WAYLAND_DISPLAY="wayland-0")
        bus_call("UpdateActivationEnvironment", GLib.Variant("(a{ss})", (session,)))
        for name in ("org.freedesktop.portal.Desktop", "org.freedesktop.impl.portal.desktop.gnome",
                     "org.freedesktop.impl.portal.desktop.gtk"):
            if bus_call("NameHasOwner", GLib.Variant("(s)", (name,)))[0]:
                (pid,) = bus_call("GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))
                os.kill(pid, signal.SIGTERM)
                wait_for("%s to end" % name, lambda: not bus_call("NameHasOwner", GLib.Variant("(s)", (name,)))[0])
        layout = self.call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                           "org.freedesktop.portal.Settings", "Read",
                           GLib.Variant("(ss)", ("org.gnome.desktop.wm.preferences", "button-layout")))
        print("the desktop portal's title-bar buttons: %s" % (layout,), file=sys.stderr)

    def check_alive(self):
        if self.process.poll() is not None:
            with open(self.log_path, "rb") as log:
                raise AssertionError("gnome-shell ended (%d): %s" % (self.process.returncode,
                                                                      log.read().decode("utf-8", "replace")[-3000:]))

    def call(self, name, path, interface, method, arguments, reply=None):
        return self.bus.call_sync(name, path, interface, method, arguments, reply, Gio.DBusCallFlags.NONE, 10000,
                                  None).unpack()

    def eval(self, script):
        ok, result = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                               GLib.Variant("(s)", (script,)))
        if not ok:
            raise AssertionError("Eval failed: %s" % result)
        return json.loads(result) if result else None

    def eval_ready(self):
        try:
            return self.eval("global.context.unsafe_mode") is True
        except (GLib.Error, AssertionError):
            return False

    def set_scale(self, scale):
        serial, monitors, _, _ = self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                           "org.gnome.Mutter.DisplayConfig", "GetCurrentState", None)
        (connector, _, _, _), modes, _ = monitors[0]
        mode = next(m for m in modes if m[6].get("is-current"))
        offered = mode[5]
        chosen = min(offered, key=lambda s: abs(s - scale))
        if abs(chosen - scale) > 0.01:
            raise AssertionError("scale %g is not offered (%s)" % (scale, offered))
        self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                  "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig",
                  GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})",
                               (serial, 1, [(0, 0, chosen, 0, True, [(connector, mode[0], {})])], {})))
        wait_for("the scale %g" % scale, lambda: abs(self.eval(
            "global.display.get_monitor_scale(0)") - chosen) < 0.01)

    def windows(self, pid):
        """The program's windows by title: frame (logical), X11 or not, focus, attached to whom."""
        found = self.eval(
            "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() == %d).map(w => {"
            " const f = w.get_frame_rect();"
            " const parent = w.get_transient_for();"
            " return {title: w.get_title(), frame: [f.x, f.y, f.width, f.height], x11: w.get_client_type() == 1,"
            " focus: w.has_focus(), minimized: w.minimized, attached: w.is_attached_dialog(),"
            " parent: parent ? parent.get_title() : null}; })" % pid)
        return {w["title"]: w for w in found}

    def pointer(self, action):
        self.eval(
            "(() => { const C = imports.gi.Clutter, G = imports.gi.GLib;"
            " global.tiveronPointer.%s; return true; })()" % action)

    def click(self, x, y):
        # As a hand does it: the pointer there first, then the button down and up.
        self.pointer("notify_absolute_motion(G.get_monotonic_time(), %d, %d)" % (x, y))
        time.sleep(0.2)
        self.pointer("notify_button(G.get_monotonic_time(), C.BUTTON_PRIMARY, C.ButtonState.PRESSED)")
        time.sleep(0.05)
        self.pointer("notify_button(G.get_monotonic_time(), C.BUTTON_PRIMARY, C.ButtonState.RELEASED)")

    def key_return(self):
        for state in ("PRESSED", "RELEASED"):
            self.eval(
                "(() => { const C = imports.gi.Clutter, G = imports.gi.GLib;"
                " global.tiveronKeyboard.notify_keyval(G.get_monotonic_time(), C.KEY_Return, C.KeyState.%s);"
                " return true; })()" % state)
            time.sleep(0.05)

    def screenshot(self, rect):
        """The area (logical) as the screen shows it, in the monitor's own pixels."""
        path = os.path.join(self.home, "shot-%d.png" % time.monotonic_ns())
        # No more than the screen has (GNOME refuses an area beyond it), in the shell's own units:
        # with fractional scaling off, windows are placed in the monitor's pixels and the shell's
        # units are those divided by its scale.
        screen_width, screen_height, factor = self.eval(
            "[global.screen_width, global.screen_height,"
            " imports.gi.St.ThemeContext.get_for_stage(global.stage).scale_factor]")
        x, y = max(rect[0], 0), max(rect[1], 0)
        width = min(rect[0] + rect[2], screen_width) - x
        height = min(rect[1] + rect[3], screen_height) - y
        x, y, width, height = (value // factor for value in (x, y, width, height))
        try:
            ok, used = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                 "org.gnome.Shell.Screenshot", "ScreenshotArea",
                                 GLib.Variant("(iiiibs)", (x, y, width, height, False, path)))
        except GLib.Error as error:
            raise AssertionError("no screenshot of %s on a %dx%d screen: %s"
                                 % ((x, y, width, height), screen_width, screen_height, error.message))
        if not ok:
            raise AssertionError("no screenshot")
        with Image.open(used) as image:
            return image.convert("L")

    def program_environment(self, **extra):
        env = dict(self.env, WAYLAND_DISPLAY="wayland-0", DISPLAY=self.display, XAUTHORITY=self.xauthority)
        env.update(extra)
        return env

    def stop(self):
        stop_process(self.xsettings)
        stop_process(self.process)
        shutil.rmtree(self.home, ignore_errors=True)


def edge_steepness(image):
    """How much of each strong grey-level edge along the rows happens in one pixel, on average:
    1 for edges one pixel wide; a picture enlarged by 1.25 or 1.5 spreads them, and scores less."""
    width, height = image.size
    pixels = image.load()
    ratios = []
    for y in range(height):
        run_sign, run_total, run_max = 0, 0, 0
        for x in range(width - 1):
            step = pixels[x + 1, y] - pixels[x, y]
            sign = (step > 0) - (step < 0)
            if sign != run_sign or sign == 0:
                if run_total >= EDGE:
                    ratios.append(run_max / run_total)
                run_sign, run_total, run_max = sign, 0, 0
            if sign:
                run_total += abs(step)
                run_max = max(run_max, abs(step))
        if run_total >= EDGE:
            ratios.append(run_max / run_total)
    return sum(ratios) / len(ratios) if ratios else 0.0


def enlarged(image, scale):
    return image.resize((round(image.size[0] * scale), round(image.size[1] * scale)), Image.BILINEAR)


def client_area(frame):
    """The calendar's own area in its frame, below the title bar (GNOME's or Qt's)."""
    x, y, width, height = frame
    return (x + (width - CALENDAR_SIZE[0]) // 2, y + height - CALENDAR_SIZE[1]) + CALENDAR_SIZE


def text_area(frame):
    """The calendar's lists and description: the frame without its title bar and edges, in
    proportion (a window on XWayland is as large as Qt there was told the scale is)."""
    x, y, width, height = frame
    return (x + width // 50, y + height // 6, width - width // 25, height - height // 6 - height // 50)


class Program:
    """The program in a session, its calendar up and active."""

    def __init__(self, shell, executable, **environment):
        self.shell = shell
        self.process = ProgramProcess(executable, shell.program_environment(**environment))
        self.pid = self.process.process.pid
        self.calendar = self.wait("the calendar, with the focus",
                                  lambda w: CALENDAR in w and w[CALENDAR]["focus"])[CALENDAR]

    def windows(self):
        return self.shell.windows(self.pid)

    def wait(self, what, condition):
        return wait_for(what, lambda: (lambda found: found if condition(found) else None)(self.windows()),
                        alive=self.process.check_alive)

    def stop(self):
        self.process.stop()


class UnderGnome(unittest.TestCase):
    executable = None
    scale = 1.25

    @classmethod
    def setUpClass(cls):
        cls.shell = Shell([FRACTIONAL])
        cls.addClassCleanup(cls.shell.stop)
        # The calendar's text at scale 1, as the user sees it there.
        cls.shell.set_scale(1)
        program = Program(cls.shell, cls.executable)
        try:
            cls.text_at_one = cls.shell.screenshot(text_area(program.calendar["frame"]))
        finally:
            program.stop()
        cls.shell.set_scale(cls.scale)
        cls.program = Program(cls.shell, cls.executable, QT_LOGGING_RULES="tiveron.modalfocus.debug=true")
        cls.addClassCleanup(cls.program.stop)

    def test_1_the_program_runs_natively(self):
        # Qt 6.8's Wayland client draws sharp at fractional scales; GNOME's portal lists a close button.
        self.assertFalse(self.program.calendar["x11"])

    def test_2_text_as_sharp_as_at_scale_1(self):
        here = edge_steepness(self.shell.screenshot(text_area(self.program.calendar["frame"])))
        sharp = edge_steepness(self.text_at_one)
        soft = edge_steepness(enlarged(self.text_at_one, self.scale))
        print("edge steepness at %g: %.2f (%.2f of scale 1's %.2f); scale 1's text enlarged: %.2f (%.2f)"
              % (self.scale, here, here / sharp, sharp, soft, soft / sharp), file=sys.stderr)
        # Nearer the text at scale 1 than the same text enlarged.
        self.assertGreater(here, (sharp + soft) / 2)

    def test_3_about_attached_centred_and_keeping_the_keyboard(self):
        calendar = self.program.wait("the calendar", lambda w: CALENDAR in w and w[CALENDAR]["focus"])[CALENDAR]
        left, top, width, height = client_area(calendar["frame"])
        # "?" sits at the right end of the description header.
        self.shell.click(left + width - 16, top + 25)
        found = self.program.wait("About, with the focus", lambda w: ABOUT in w and w[ABOUT]["focus"])
        about = found[ABOUT]
        self.assertTrue(about["attached"], about)
        self.assertEqual(about["parent"], CALENDAR)
        about_centre = about["frame"][0] + about["frame"][2] / 2
        self.assertLessEqual(abs(about_centre - (calendar["frame"][0] + calendar["frame"][2] / 2)), 2)
        # A click on the calendar beside About: the keyboard stays with About.
        self.shell.click(left + 40, top + height - 40)
        time.sleep(1)
        found = self.program.wait("About still with the focus", lambda w: ABOUT in w and w[ABOUT]["focus"])
        self.shell.key_return()
        self.program.wait("About closed by Return, the calendar with the focus",
                          lambda w: ABOUT not in w and CALENDAR in w and w[CALENDAR]["focus"])
        # Whether the program had to take the focus back itself (modal_focus.cpp), for the record.
        steps = [line for line in self.program.process.stderr().splitlines() if "tiveron.modalfocus" in line]
        print("the program's own focus keeping: %s" % (steps or "not needed"), file=sys.stderr)

    def test_4_the_title_bars_close_button_ends_the_program(self):
        left, top, width, _ = self.program.wait("the calendar", lambda w: CALENDAR in w)[CALENDAR]["frame"]
        # GNOME's title bar has its close button at the right end.
        self.shell.click(left + width - 24, top + 20)
        wait_for("the program to end", lambda: self.program.process.process.poll() is not None)
        self.assertEqual(self.program.process.process.returncode, 0)


def table(executable):
    """Edge steepness of the calendar's text on both paths, by scale and mutter's features."""
    rows = []
    for features in ([], [FRACTIONAL], [FRACTIONAL, XWAYLAND_NATIVE]):
        shell = Shell(features)
        try:
            # Without fractional scaling GNOME offers whole scales only.
            for scale in (1, 1.25, 1.5, 2) if features else (1, 2):
                shell.set_scale(scale)
                cells = []
                for platform in ("", "wayland", "xcb"):
                    program = Program(shell, executable, **({"QT_QPA_PLATFORM": platform} if platform else {}))
                    try:
                        time.sleep(1)
                        calendar = program.wait("the calendar", lambda w: CALENDAR in w)[CALENDAR]
                        shot = shell.screenshot(text_area(calendar["frame"]))
                        cells.append("%s %.2f" % ("xcb" if calendar["x11"] else "wayland", edge_steepness(shot))
                                     if not platform else "%.2f" % edge_steepness(shot))
                    finally:
                        program.stop()
                rows.append((" + ".join(features) or "whole scales only", scale, cells))
                print("%-50s %-5g default: %-13s native: %-6s XWayland: %s" % (rows[-1][0], scale, *cells),
                      flush=True)
        finally:
            shell.stop()
    # Each path's steepness against its own at scale 1, as sharp as at scale 1 being 1.
    print("relative to scale 1 (native, XWayland):")
    for features, scale, cells in rows:
        at_one = next(c for f, s, c in rows if f == features and s == 1)
        print("%-50s %-5g %.2f %.2f" % (features, scale, float(cells[1]) / float(at_one[1]),
                                         float(cells[2]) / float(at_one[2])))


if __name__ == "__main__":
    if sys.argv[1:] == ["--table"]:
        table(PROGRAM)
        sys.exit(0)
    UnderGnome.executable = PROGRAM
    sys.exit(run_tests())
