#!/usr/bin/env python3
"""Starts the real program on an X server, as a user would, and looks at its window from outside.

Usage: python3 startup_under_x.py PATH/TO/tiveron   (DISPLAY must name a running X server
without a window manager, e.g. under xvfb-run). The window's title, size and place come from the
build's layout-facts.json, found beside the program's build folder or named by TIVERON_LAYOUT_FACTS.

Without a window manager a top-level window is not reparented into a frame, so its position on
the root window is exactly where the program put its outer frame.
"""

import functools
import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # the source tree is kept free of bytecode caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
from system_test import FACTS, PROGRAM, run_tests  # noqa: E402
from program_process import ProgramProcess  # noqa: E402
from required_tools import skip_or_fail  # noqa: E402
from waiting import wait_for  # noqa: E402
from x11_client import X11Client  # noqa: E402

TITLE = FACTS["calendar_title"]
SIZE = tuple(FACTS["calendar_size"])
POSITION = tuple(FACTS["calendar_position"])
# Toolkit options that the program must not take from its command line, and some plain junk.
JUNK_ARGUMENTS = ["-reverse", "-style", "windows", "-platform", "minimal", "--foo", "bar",
                  "-geometry", "10x10+0+0"]

# The user's locale as C, as a UTF-8 C and as the program's users' own.
LOCALES = ["C", "C.UTF-8", "ru_RU.UTF-8"]

WINDOW_DEADLINE = 30.0
EXIT_DEADLINE = 10.0
POLL = 0.05


wait_for_window = functools.partial(wait_for, deadline=WINDOW_DEADLINE, poll=POLL)


class StartupTest(unittest.TestCase):
    def setUp(self):
        self.x = X11Client()
        # Keep the pointer off the program's window: hover effects would make grabs differ.
        self.x.keep_pointer_away()
        self.instances = []

    def tearDown(self):
        for instance in self.instances:
            instance.stop()
        self.x.stop()

    def start(self, arguments, environment=None):
        instance = ProgramProcess(PROGRAM, dict(os.environ, QT_QPA_PLATFORM="xcb", **(environment or {})),
                                  arguments, own_runtime_folder=True)
        self.instances.append(instance)
        return instance

    def titled_windows(self, pid):
        """Viewable top-level windows of process pid that carry the program's title."""
        return [window for window in self.x.top_level()
                if self.x.viewable(window) and self.x.pid(window) == pid
                and TITLE in (self.x.title(window), self.x.old_title(window))]

    def wait_for_window(self, instance):
        def shown():
            windows = self.titled_windows(instance.pid)
            if len(windows) > 1:
                self.fail("the program shows %d windows titled %r" % (len(windows), TITLE))
            return windows[0] if windows else None
        return wait_for_window("window titled %r" % TITLE, shown, alive=instance.check_alive,
                               context=instance.describe)

    def check_window(self, instance, window):
        self.assertEqual(self.x.title(window), TITLE, "_NET_WM_NAME; " + instance.describe())
        self.assertEqual(self.x.old_title(window), TITLE, "WM_NAME; " + instance.describe())
        left, top, width, height = self.x.client(window)
        self.assertEqual((width, height), SIZE, "window size; " + instance.describe())
        self.assertEqual((left, top), POSITION, "window position; " + instance.describe())

    def settled_image(self, window):
        """The window's picture once painting is over: the same in three grabs in a row."""
        grabs = []

        def settled():
            image = self.x.grab(window)
            grabs[:] = (grabs + [image])[-3:]
            return image if len(grabs) == 3 and grabs[0] == grabs[1] == grabs[2] and len(set(image)) > 2 else None
        return wait_for("settled picture of the window", settled, WINDOW_DEADLINE, 0.1)

    def close_and_expect_exit(self, instance, window):
        protocols = self.x.property(window, "WM_PROTOCOLS")
        self.assertTrue(protocols is not None and self.x.atom("WM_DELETE_WINDOW") in protocols,
                        "the window does not take WM_DELETE_WINDOW, so a window manager could not close it")
        self.x.delete_window(window)
        try:
            code = instance.process.wait(timeout=EXIT_DEADLINE)
        except subprocess.TimeoutExpired:
            self.fail("the program still runs %.0f s after its window was closed; %s"
                      % (EXIT_DEADLINE, instance.describe()))
        self.assertEqual(code, 0, "exit code after closing the window; " + instance.describe())

    def save_images(self, images):
        """Keeps differing pictures beside the test for a look (PPM, any image viewer reads it)."""
        saved = []
        for name, image in images.items():
            width, height = SIZE
            stride = len(image) // height
            pixels = bytearray()
            for row in range(height):
                line = image[row * stride:row * stride + width * 4]
                for x in range(width):
                    blue, green, red = line[4 * x], line[4 * x + 1], line[4 * x + 2]
                    pixels += bytes((red, green, blue))
            path = os.path.abspath("startup-%s.ppm" % name)
            with open(path, "wb") as file:
                file.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))
            saved.append(path)
        return saved

    def test_command_line_changes_nothing(self):
        images = {}
        for name, arguments in (("plain", []), ("junk-arguments", JUNK_ARGUMENTS)):
            instance = self.start(arguments)
            window = self.wait_for_window(instance)
            self.check_window(instance, window)
            images[name] = self.settled_image(window)
            self.close_and_expect_exit(instance, window)

        if images["plain"] != images["junk-arguments"]:
            differing = sum(a != b for a, b in zip(images["plain"], images["junk-arguments"]))
            paths = self.save_images(images)
            self.fail("the window looks different when started with %s: %d bytes differ; see %s"
                      % (" ".join(JUNK_ARGUMENTS), differing, ", ".join(paths)))

    def test_two_instances_run_independently(self):
        first = self.start([])
        first_window = self.wait_for_window(first)
        second = self.start([])
        second_window = self.wait_for_window(second)
        self.assertNotEqual(first_window.id, second_window.id)
        self.check_window(first, first_window)
        self.check_window(second, second_window)

        self.close_and_expect_exit(first, first_window)
        self.assertIsNone(second.process.poll(),
                          "closing one instance ended the other; " + second.describe())
        self.assertEqual([w.id for w in self.titled_windows(second.pid)], [second_window.id])
        self.close_and_expect_exit(second, second_window)

    def test_the_title_reads_the_same_in_any_locale(self):
        # Window managers that read the old WM_NAME (COMPOUND_TEXT or Latin-1 STRING, as ICCCM has
        # it) show the title that those reading _NET_WM_NAME show, in whatever locale the program
        # started: the locale decides how Xlib writes it.
        available = [name.lower() for name in subprocess.run(["locale", "-a"], capture_output=True,
                                                             text=True).stdout.split()]
        for name in LOCALES:
            with self.subTest(locale=name):
                if name != "C" and name.lower().replace("utf-8", "utf8") not in available:
                    skip_or_fail(self, "not installed: the locale %s (package locales; bash scripts/test.sh "
                                 "makes it)" % name)
                instance = self.start([], {"LANG": name, "LC_ALL": name, "LANGUAGE": ""})
                window = self.wait_for_window(instance)
                self.check_window(instance, window)
                self.close_and_expect_exit(instance, window)


if __name__ == "__main__":
    if not os.environ.get("DISPLAY"):
        sys.exit("DISPLAY is not set: run this under xvfb-run")
    sys.exit(run_tests())
