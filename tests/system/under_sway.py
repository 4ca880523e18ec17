#!/usr/bin/env python3
"""The real program on sway, a tiling Wayland compositor, with real input, as its users have it:
About floats over the tiled calendar, centred over it, modal, and keeps the keyboard and the place
the user moved it to when the pointer goes over the calendar and clicks it (sway gives the focus to
whatever the pointer enters or clicks, and refuses the program's request to have it back); over a
full-screen calendar, where sway gives About no keyboard at all, the keys typed reach About.

sway runs as a window on a private Xvfb (its X11 back end, drawing without a GPU), so that
xdotool's clicks and keys there are real input that sway hands to the program. sway is asked
where the windows are, which has the focus, and to move and full-screen them, through swaymsg.
sway refuses to run as root: a root test runs it as the unprivileged user nobody.

Run by run_under_sway.sh.
    usage: under_sway.py PATH/TO/tiveron
"""

import functools
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # the source tree is kept free of bytecode caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
from system_test import FACTS, PROGRAM, run_tests  # noqa: E402
from program_process import ProgramProcess  # noqa: E402
import waiting  # noqa: E402
from wayland_compositor import Compositor, inside  # noqa: E402

CALENDAR = FACTS["calendar_title"]
ABOUT = FACTS["about_title"]
# The size of the window sway opens on an X server, which its output fills.
OUTPUT = (1024, 768)
# The user "nobody" of Debian's base system.
NOBODY = 65534
# sway's own defaults (the pointer's focus, dialogs floating) are what is tested; without XWayland,
# which a native program does not need.
CONFIG = "xwayland disable\n"
# The keeper's last word when the focus did not come back (modal_focus.cpp), on either road.
FOCUS_OUTCOMES = ("the focus left to the compositor", "shown anew")
# Where the pointer is in a window, as the program is told (WAYLAND_DEBUG=client); libwayland names
# objects wl_pointer@12 up to 1.22, wl_pointer#12 from 1.23 on.
POINTER = re.compile(r"wl_pointer[@#]\d+\.(?:enter|motion)\(.*?([-\d.]+), ([-\d.]+)\)$", re.MULTILINE)

wait_for = functools.partial(waiting.wait_for, deadline=20.0, poll=0.05)


class Sway(Compositor):
    """sway, with its own IPC socket; it picks the name of its Wayland socket itself. As root it
    runs as nobody, in a runtime folder that nobody owns; the program has a folder of its own,
    which Qt wants to belong to the user it runs as."""

    log_tail = 4000

    def __init__(self):
        super().__init__(OUTPUT, socket=None)
        config = os.path.join(self.runtime, "config")
        with open(config, "w", encoding="utf-8") as file:
            file.write(CONFIG)
        command = ["sway", "--debug", "--config", config]
        if os.geteuid() == 0:
            os.chown(self.runtime, NOBODY, NOBODY)
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + command
        self.start(command, {"WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1",
                             "SWAYSOCK": None, "I3SOCK": None})
        self.ipc = wait_for("sway's IPC socket", lambda: next(iter(glob.glob(
            os.path.join(self.runtime, "sway-ipc.*.sock"))), None), alive=self.check_alive)
        self.program_runtime = tempfile.mkdtemp(prefix="tiveron-sway-program-")
        os.chmod(self.program_runtime, 0o700)

    def version(self):
        return subprocess.run(["sway", "--version"], capture_output=True, text=True).stdout.strip()

    def message(self, *arguments):
        done = subprocess.run(["swaymsg", "--socket", self.ipc] + list(arguments), capture_output=True,
                              text=True, check=True)
        return json.loads(done.stdout) if done.stdout.strip() else None

    def command(self, text):
        replies = self.message(text)
        if not all(reply.get("success") for reply in replies):
            raise AssertionError("sway refused %r: %s" % (text, replies))

    def windows(self, pid):
        """The program's windows that sway shows, by title: client area, frame, focus, floating,
        full-screen."""
        found = {}
        pending = [self.message("-t", "get_tree")]
        while pending:
            node = pending.pop()
            pending.extend(node.get("nodes", []) + node.get("floating_nodes", []))
            if node.get("pid") != pid or not node.get("name"):
                continue
            rect, inner = node["rect"], node["window_rect"]
            found[node["name"]] = {
                "client": (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]),
                "rect": (rect["x"], rect["y"], rect["width"], rect["height"]),
                "title_height": node["deco_rect"]["height"],
                "focused": node["focused"],
                "floating": node["type"] == "floating_con",
                "fullscreen": node.get("fullscreen_mode", 0) != 0,
            }
        return found

    def point(self, x, y):
        self.x.xdotool("mousemove", "--sync", x, y)

    def click_here(self):
        # (A --sync move to where the pointer already is waits for a motion that never comes.)
        self.x.xdotool("click", 1)

    def program_environment(self):
        env = super().program_environment()
        env.update(XDG_RUNTIME_DIR=self.program_runtime, WAYLAND_DISPLAY=os.path.join(self.runtime, self.socket),
                   # What sway gives the programs it starts.
                   SWAYSOCK=self.ipc, I3SOCK=self.ipc,
                   # Each step of the program's own focus keeping (modal_focus.cpp), and the Wayland
                   # requests it makes, on stderr.
                   QT_LOGGING_RULES="tiveron.modalfocus.debug=true", WAYLAND_DEBUG="client")
        env.pop("QT_WAYLAND_DISABLE_WINDOWDECORATION", None)
        return env

    def stop(self):
        super().stop()
        shutil.rmtree(self.program_runtime, ignore_errors=True)


def centre(rect):
    left, top, width, height = rect
    return left + width / 2, top + height / 2


class UnderSway(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        # One compositor for the class's tests: each test starts a program of its own.
        cls.sway = Sway()
        cls.addClassCleanup(cls.sway.stop)
        print("%s" % cls.sway.version(), file=sys.stderr)

    def setUp(self):
        self.program = ProgramProcess(PROGRAM, self.sway.program_environment())
        self.addCleanup(self.program.stop)
        self.pid = self.program.process.pid

    def wait_windows(self, what, condition):
        return wait_for(what, lambda: (lambda found: found if condition(found) else None)(self.sway.windows(self.pid)),
                        alive=self.program.check_alive)

    def focus_steps(self):
        return [line for line in self.program.stderr().splitlines() if line.startswith("tiveron.modalfocus")]

    def point_at(self, title, x, y):
        """Moves the pointer to a point of a window's client area and waits until the program has
        it there: sway tiles the calendar at once, but routes the pointer to the program's new
        size only once the program has drawn itself at that size, adds its title bar once the
        program has agreed to it, and tells the program of a pointer that was there before only
        when it moves again. So the pointer moves again, a pixel off and back, to where sway has
        the window now, until the program has it."""

        def pointer_there():
            found = POINTER.findall(self.program.stderr())
            if found and (round(float(found[-1][0])), round(float(found[-1][1]))) == (x, y):
                return True
            left, top, _, _ = self.sway.windows(self.pid)[title]["client"]
            self.sway.point(left + x + 1, top + y)
            self.sway.point(left + x, top + y)
            return False

        try:
            wait_for("the pointer at %d,%d in the program's window" % (x, y), pointer_there,
                     alive=self.program.check_alive)
        except AssertionError as error:
            raise AssertionError("%s; it had it at %s" % (error, POINTER.findall(self.program.stderr())[-4:])) \
                from None

    def wait_calendar(self):
        # Tiled, with the focus, and with sway's title bar, which sway adds once the program has
        # agreed to it: from then on sway leaves the calendar where it is.
        return self.wait_windows("the calendar, tiled with sway's title bar and the focus", lambda w: CALENDAR in w
                                 and w[CALENDAR]["focused"] and w[CALENDAR]["title_height"] > 0)[CALENDAR]

    def open_about(self, calendar):
        # "?" sits at the right end of the description header.
        self.point_at(CALENDAR, calendar["client"][2] - 16, 25)
        self.sway.click_here()
        return self.wait_windows("About on the screen", lambda w: ABOUT in w)

    def assert_return_closes_about(self):
        self.sway.key("Return")
        self.wait_windows("About closed by Return", lambda w: ABOUT not in w and CALENDAR in w)

    def test_about_floats_centred_modal_and_keeps_the_keyboard_where_the_user_put_it(self):
        calendar = self.wait_calendar()
        self.assertFalse(calendar["floating"], calendar)
        found = self.open_about(calendar)
        found = self.wait_windows("About with the focus", lambda w: ABOUT in w and w[ABOUT]["focused"])
        opened = about = found[ABOUT]
        self.assertTrue(about["floating"], about)
        # sway centres a floating window on the screen, which the tiled calendar fills: About's
        # centre is the calendar's, give or take the calendar's title bar.
        dx, dy = (a - c for a, c in zip(centre(about["client"]), centre(calendar["client"])))
        self.assertLessEqual(abs(dx), 2, (about, calendar))
        self.assertLessEqual(abs(dy), calendar["title_height"], (about, calendar))

        # Modal: the calendar cannot be closed while About is up.
        self.sway.command('[pid=%d title="^%s$"] kill' % (self.pid, CALENDAR))
        self.sway.command('[pid=%d title="^%s$"] move position 600 400' % (self.pid, ABOUT))
        # The position is the frame's, the title bar's top left corner.
        moved = self.wait_windows("About moved", lambda w: ABOUT in w and w[ABOUT]["rect"][0] == 600
                                  and w[ABOUT]["rect"][1] == 400 + w[ABOUT]["title_height"])
        self.assertIn(CALENDAR, moved)
        about = moved[ABOUT]
        # The pointer over About, then over the calendar beside it (sway gives the calendar the
        # focus), then a click there.
        left, top, width, height = calendar["client"]
        beside = next(p for p in [(left + 40, top + height - 40), (left + 40, top + 80)]
                      if not inside(p, about["rect"]))
        self.sway.point(*centre(about["client"]))
        self.sway.point(*beside)
        self.sway.click_here()
        # The program's own focus keeping has had its say once the calendar had the focus for its
        # while: the focus left to sway or About shown anew.
        wait_for("the focus keeper's outcome", lambda: any(
            outcome in line for line in self.focus_steps() for outcome in FOCUS_OUTCOMES),
            alive=self.program.check_alive)
        found = self.sway.windows(self.pid)
        # For the record: where sway had the windows (client areas; About's frame after the move).
        print("calendar %s, About opened at %s, moved to %s, after the pointer and a click on the calendar %s"
              % (calendar["client"], opened["client"], about["rect"], found[ABOUT]["rect"]), file=sys.stderr)
        self.assertEqual(found[ABOUT]["rect"], about["rect"], self.focus_steps())
        self.assertNotIn("shown anew", "\n".join(self.focus_steps()))
        self.assert_return_closes_about()
        print("the program's own focus keeping: %s" % self.focus_steps(), file=sys.stderr)

    def test_over_a_full_screen_calendar_the_keys_reach_about(self):
        self.wait_calendar()
        self.sway.command('[pid=%d title="^%s$"] fullscreen enable' % (self.pid, CALENDAR))
        found = self.wait_windows("the calendar full-screen", lambda w: w[CALENDAR]["fullscreen"]
                                  and w[CALENDAR]["rect"] == (0, 0) + OUTPUT)
        found = self.open_about(found[CALENDAR])
        print("over the full-screen calendar %s: About at %s, sway's focus on the calendar: %s"
              % (found[CALENDAR]["client"], found[ABOUT]["client"], found[CALENDAR]["focused"]), file=sys.stderr)
        # sway keeps the keyboard on the full-screen calendar: the program passes the keys on.
        self.assertTrue(found[CALENDAR]["focused"], found)
        self.assert_return_closes_about()
        self.assertTrue(any("passed on" in line for line in self.focus_steps()), self.focus_steps())


if __name__ == "__main__":
    sys.exit(run_tests())
