"""A Wayland compositor for the system tests (tests/system/under_wayland.py, under_sway.py): one
running as a window on a private Xvfb (its X11 back end), so that xdotool's clicks and keys there
are real input that the compositor hands to the program, with a runtime folder and a log of its
own. Each compositor's class starts it (start) and says how it is asked where the windows are."""

import glob
import os
import shutil
import subprocess
import tempfile

from private_x_server import start_xvfb, stop_process
from waiting import wait_for
from x11_client import X11Client

DEADLINE = 20.0
POLL = 0.05


class Compositor:
    """The compositor's Xvfb (server, and the X11 client x on it), its runtime folder and its log;
    socket is the name of its Wayland socket in that folder (None where it picks one itself,
    wayland-0 and on, which start then finds)."""

    # How much of the end of the log a failure quotes (None: all of it).
    log_tail = None

    def __init__(self, output, socket="wayland-tiveron"):
        self.server, display_name = start_xvfb(*output)
        self.x = X11Client(display_name)
        self.runtime = tempfile.mkdtemp(prefix="tiveron-wayland-")
        os.chmod(self.runtime, 0o700)
        self.socket = socket
        self.log_path = os.path.join(self.runtime, "compositor.log")
        self.process = None

    def start(self, command, environment):
        """Starts it with the environment's variables set (those given None left out)."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime, DISPLAY=self.x.name)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(environment)
        env = {name: value for name, value in env.items() if value is not None}
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        if self.socket is None:
            found = wait_for("Wayland socket of %s" % command[0], lambda: next(iter(sorted(glob.glob(
                os.path.join(self.runtime, "wayland-[0-9]")))), None), DEADLINE, POLL, self.check_alive)
            self.socket = os.path.basename(found)
        else:
            wait_for("Wayland socket of %s" % command[0],
                     lambda: os.path.exists(os.path.join(self.runtime, self.socket)), DEADLINE, POLL,
                     self.check_alive)

    def check_alive(self):
        if self.process.poll() is not None:
            raise AssertionError("%s ended (%d): %s" % (self.process.args[0], self.process.returncode, self.log()))

    def log(self):
        with open(self.log_path, "rb") as log:
            text = log.read().decode("utf-8", "replace")
        return text if self.log_tail is None else text[-self.log_tail:]

    def program_environment(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland")
        for name in ("QT_QPA_PLATFORM", "DISPLAY", "XDG_CURRENT_DESKTOP"):
            env.pop(name, None)
        return env

    def stop(self):
        if self.process:
            stop_process(self.process)
        self.x.stop()
        stop_process(self.server)
        shutil.rmtree(self.runtime, ignore_errors=True)

    # Input, on the compositor's window: its output fills that window at the server's top-left
    # corner, at scale 1.

    def click(self, x, y):
        self.x.xdotool("mousemove", "--sync", x, y, "click", 1)

    def key(self, name):
        self.x.xdotool("key", name)


def inside(point, rect):
    x, y = point
    left, top, width, height = rect
    return left <= x < left + width and top <= y < top + height
