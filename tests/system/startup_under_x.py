#!/usr/bin/env python3
"""Starts the real program on an X server, as a user would, and looks at its window from outside.

Usage: python3 startup_under_x.py PATH/TO/tiveron   (DISPLAY must name a running X server
without a window manager, e.g. under xvfb-run). The window's title, size and place come from the
build's layout-facts.json, found beside the program's build folder or named by TIVERON_LAYOUT_FACTS.

Without a window manager a top-level window is not reparented into a frame, so its position on
the root window is exactly where the program put its outer frame.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

# The helper comes from the source tree, which is kept free of bytecode caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
from layout_facts import layout_facts  # noqa: E402
from required_tools import skip_or_fail  # noqa: E402
from system_python import require_module  # noqa: E402

require_module("Xlib", "python3-xlib")
from Xlib import X, Xatom, display  # noqa: E402
from Xlib.error import XError  # noqa: E402
from Xlib.protocol import event  # noqa: E402

FACTS = layout_facts(sys.argv[1] if len(sys.argv) > 1 else None)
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


# The character sets COMPOUND_TEXT designates (ISO 2022), by their final bytes, with the codec
# that reads each: sets of 96 into the right half (ESC - F), sets of 94x94 into the left (ESC $ ( F)
# or the right half (ESC $ ) F), read here as EUC, their 8-bit form. Xlib chooses among them by the
# program's locale: the calendar's Cyrillic title came as ISO 8859-5 in C.UTF-8 and as JIS X 0208
# in ru_RU.UTF-8.
COMPOUND_TEXT_96 = {"A": "latin-1", "B": "iso8859-2", "C": "iso8859-3", "D": "iso8859-4", "L": "iso8859-5",
                    "G": "iso8859-6", "F": "iso8859-7", "H": "iso8859-8", "M": "iso8859-9", "b": "iso8859-15"}
COMPOUND_TEXT_94X94 = {"A": "gb2312", "B": "euc_jp", "C": "euc_kr"}


def decode_compound_text(raw):
    """COMPOUND_TEXT as text, or None where it uses what this does not read."""
    left, right = None, ("latin-1", 1)  # ASCII on the left, Latin-1 on the right to begin with
    text = []
    i = 0
    while i < len(raw):
        byte = raw[i]
        if byte == 0x1B:
            if raw[i + 1:i + 3] == b"%G":  # UTF-8 up to ESC % @
                end = raw.find(b"\x1b%@", i + 3)
                end = len(raw) if end < 0 else end
                text.append(raw[i + 3:end].decode("utf-8", "replace"))
                i = end + 3
                continue
            sequence = raw[i + 1:i + 4].decode("latin-1")
            if sequence[:2] in ("(B", "(J"):
                left, i = None, i + 3
            elif sequence[:1] == "-" and sequence[1:2] in COMPOUND_TEXT_96:
                right, i = (COMPOUND_TEXT_96[sequence[1]], 1), i + 3
            elif sequence[:2] in ("$(", "$)") and sequence[2:3] in COMPOUND_TEXT_94X94:
                designated = (COMPOUND_TEXT_94X94[sequence[2]], 2)
                left, right = (designated, right) if sequence[1] == "(" else (left, designated)
                i += 4
            else:
                return None
            continue
        half = right if byte >= 0x80 else left
        if byte < 0x21 or 0x7F <= byte < 0xA0 or half is None:  # controls, space, ASCII
            text.append(chr(byte))
            i += 1
            continue
        codec, width = half
        piece = bytes(b | 0x80 for b in raw[i:i + width])
        try:
            text.append(piece.decode(codec))
        except UnicodeDecodeError:
            return None
        i += width
    return "".join(text)


class XSession:
    """One connection to the X server and the atoms the checks use."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        atom = self.display.intern_atom
        self.net_wm_name = atom("_NET_WM_NAME")
        self.net_wm_pid = atom("_NET_WM_PID")
        self.utf8_string = atom("UTF8_STRING")
        self.compound_text = atom("COMPOUND_TEXT")
        self.wm_protocols = atom("WM_PROTOCOLS")
        self.wm_delete_window = atom("WM_DELETE_WINDOW")
        # Keep the pointer off the program's window: hover effects would make grabs differ.
        self.root.warp_pointer(0, 0)
        self.display.sync()

    def close(self):
        self.display.close()

    def property(self, window, atom):
        try:
            prop = window.get_full_property(atom, X.AnyPropertyType)
        except XError:
            return None
        return prop

    def names(self, window):
        """The window's _NET_WM_NAME and WM_NAME as text (None where missing or undecodable)."""
        net = self.property(window, self.net_wm_name)
        net_name = None
        if net is not None and net.property_type == self.utf8_string:
            net_name = bytes(net.value).decode("utf-8", "replace")
        old = self.property(window, Xatom.WM_NAME)
        old_name = None
        if old is not None:
            raw = bytes(old.value)
            if old.property_type == self.utf8_string:
                old_name = raw.decode("utf-8", "replace")
            elif old.property_type == self.compound_text:
                old_name = decode_compound_text(raw)
            elif old.property_type == Xatom.STRING:
                old_name = raw.decode("latin-1")
        return net_name, old_name

    def pid(self, window):
        prop = self.property(window, self.net_wm_pid)
        return prop.value[0] if prop is not None and len(prop.value) else None

    def titled_windows(self, pid):
        """Viewable top-level windows of process pid that carry the program's title."""
        found = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
            except XError:
                continue
            if self.pid(window) == pid and TITLE in self.names(window):
                found.append(window)
        return found

    def outer_geometry(self, window):
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return (origin.x, origin.y), (geometry.width, geometry.height)

    def grab(self, window):
        geometry = window.get_geometry()
        width, height = geometry.width, geometry.height
        return bytes(window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data)

    def send_delete_window(self, window):
        protocols = self.property(window, self.wm_protocols)
        assert protocols is not None and self.wm_delete_window in protocols.value, \
            "the window does not take WM_DELETE_WINDOW, so a window manager could not close it"
        message = event.ClientMessage(window=window, client_type=self.wm_protocols,
                                      data=(32, [self.wm_delete_window, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()


class Instance:
    """The program running in a process of its own, its output kept for failure messages."""

    def __init__(self, program, arguments, environment=None):
        self.arguments = arguments
        self.output = tempfile.TemporaryFile()
        self.runtime_dir = tempfile.TemporaryDirectory()
        os.chmod(self.runtime_dir.name, 0o700)
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.runtime_dir.name,
                           **(environment or {}))
        self.process = subprocess.Popen([program] + arguments, env=environment,
                                        stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT)

    def describe(self):
        self.output.seek(0)
        text = self.output.read().decode("utf-8", "replace").strip()
        return "tiveron %s: %s" % (" ".join(self.arguments) or "(no arguments)",
                                   text or "(printed nothing)")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()
        self.runtime_dir.cleanup()


class StartupTest(unittest.TestCase):
    program = None

    def setUp(self):
        self.x = XSession()
        self.instances = []

    def tearDown(self):
        for instance in self.instances:
            instance.stop()
        self.x.close()

    def start(self, arguments, environment=None):
        instance = Instance(self.program, arguments, environment)
        self.instances.append(instance)
        return instance

    def wait_for_window(self, instance):
        deadline = time.monotonic() + WINDOW_DEADLINE
        while time.monotonic() < deadline:
            code = instance.process.poll()
            if code is not None:
                self.fail("the program ended with code %d before showing its window; %s"
                          % (code, instance.describe()))
            windows = self.x.titled_windows(instance.process.pid)
            if len(windows) > 1:
                self.fail("the program shows %d windows titled %r" % (len(windows), TITLE))
            if windows:
                return windows[0]
            time.sleep(POLL)
        self.fail("no window titled %r appeared within %.0f s; %s"
                  % (TITLE, WINDOW_DEADLINE, instance.describe()))

    def check_window(self, instance, window):
        net_name, old_name = self.x.names(window)
        self.assertEqual(net_name, TITLE, "_NET_WM_NAME; " + instance.describe())
        self.assertEqual(old_name, TITLE, "WM_NAME; " + instance.describe())
        position, size = self.x.outer_geometry(window)
        self.assertEqual(size, SIZE, "window size; " + instance.describe())
        self.assertEqual(position, POSITION, "window position; " + instance.describe())

    def settled_image(self, window):
        """The window's picture once painting is over: the same in three grabs in a row."""
        deadline = time.monotonic() + WINDOW_DEADLINE
        grabs = []
        while time.monotonic() < deadline:
            image = self.x.grab(window)
            grabs = (grabs + [image])[-3:]
            if len(grabs) == 3 and grabs[0] == grabs[1] == grabs[2] and len(set(image)) > 2:
                return image
            time.sleep(0.1)
        self.fail("the window's picture did not settle within %.0f s" % WINDOW_DEADLINE)

    def close_and_expect_exit(self, instance, window):
        self.x.send_delete_window(window)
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
        self.assertEqual([w.id for w in self.x.titled_windows(second.process.pid)], [second_window.id])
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
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: %s PATH/TO/tiveron" % sys.argv[0])
    StartupTest.program = os.path.abspath(sys.argv.pop(1))
    if not os.environ.get("DISPLAY"):
        sys.exit("DISPLAY is not set: run this under xvfb-run")
    unittest.main(verbosity=2)
