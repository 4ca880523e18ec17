"""One connection to an X server, as the system tests look at the program's windows from outside
and drive them as a user, a window manager's title bar or a pager would (python3-xlib; XTEST for
the mouse and keys, xdotool where a key is held)."""

import os
import subprocess
import time

from system_python import require_module

require_module("Xlib", "python3-xlib")
from Xlib import X, XK, Xatom, display  # noqa: E402
from Xlib.error import XError  # noqa: E402
from Xlib.ext import xtest  # noqa: E402
from Xlib.protocol import event  # noqa: E402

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


class X11Client:
    """A connection to the X server of the given display (DISPLAY's unless told), made when it is
    first needed, so that one only driven with xdotool has none: python3-xlib 0.33 (Debian 12)
    failed to open a second connection in the same process to a server whose extensions number
    their events otherwise (XWayland's beside an Xvfb's), in its RandR set-up with a TypeError.
    Once desktop_under_wayland passes with the connection made at once, that python3-xlib is gone."""

    def __init__(self, name=None):
        self.name = name or os.environ["DISPLAY"]
        self._display = None
        self.atoms = {}

    @property
    def x(self):
        if self._display is None:
            self._display = display.Display(self.name)
        return self._display

    @property
    def root(self):
        return self.x.screen().root

    def stop(self):
        if self._display is not None:
            self._display.close()
            self._display = None

    def keep_pointer_away(self):
        """The pointer to the screen's corner, off the program's windows: hover effects would make
        pictures differ and clicks land elsewhere."""
        self.root.warp_pointer(0, 0)
        self.x.sync()

    # What the windows say of themselves.

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.x.intern_atom(name)
        return self.atoms[name]

    def raw_property(self, window, name):
        """The property with its type, or None (also for a window that is gone)."""
        try:
            return window.get_full_property(self.atom(name), X.AnyPropertyType)
        except XError:
            return None

    def property(self, window, name):
        """The property's value: bytes for 8-bit ones, a list of numbers otherwise; or None."""
        prop = self.raw_property(window, name)
        return None if prop is None else list(prop.value) if prop.format != 8 else bytes(prop.value)

    def title(self, window):
        """_NET_WM_NAME, as window managers of today read it."""
        name = self.property(window, "_NET_WM_NAME")
        return name.decode("utf-8", "replace") if name is not None else None

    def old_title(self, window):
        """WM_NAME as text, as older window managers read it (ICCCM's COMPOUND_TEXT or Latin-1
        STRING; UTF8_STRING read too), or None where missing or unreadable."""
        prop = self.raw_property(window, "WM_NAME")
        if prop is None:
            return None
        raw = bytes(prop.value)
        if prop.property_type == self.atom("UTF8_STRING"):
            return raw.decode("utf-8", "replace")
        if prop.property_type == self.atom("COMPOUND_TEXT"):
            return decode_compound_text(raw)
        if prop.property_type == Xatom.STRING:
            return raw.decode("latin-1")
        return None

    def pid(self, window):
        return (self.property(window, "_NET_WM_PID") or [None])[0]

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except XError:
            return False

    def minimum_size(self, window):
        """The minimum size the program tells the window manager (WM_NORMAL_HINTS), if any."""
        hints = window.get_wm_normal_hints()
        if hints is None or not hints.flags & 16:  # PMinSize
            return None
        return (hints.min_width, hints.min_height)

    # Which windows there are.

    def top_level(self):
        """The root window's children: without a window manager, the programs' own windows."""
        return self.root.query_tree().children

    def every_window(self):
        """Every window on the screen, however deep (XWayland puts them under its own)."""
        found = []
        pending = [self.root]
        while pending:
            window = pending.pop()
            found.append(window)
            try:
                pending.extend(window.query_tree().children)
            except XError:
                continue
        return found

    def managed(self):
        """The program windows the window manager manages, bottom to top."""
        ids = self.property(self.root, "_NET_CLIENT_LIST_STACKING") or []
        return [self.x.create_resource_object("window", wid) for wid in ids]

    def windows_of(self, pid):
        """The viewable windows of process pid that the window manager manages."""
        return [w for w in self.managed() if self.pid(w) == pid and self.viewable(w)]

    def active(self):
        return (self.property(self.root, "_NET_ACTIVE_WINDOW") or [None])[0]

    # Where they are and what they show.

    def client(self, window):
        """The window's own area on the root window: left, top, width, height."""
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return (origin.x, origin.y, geometry.width, geometry.height)

    def frame(self, window):
        """The outer frame on the root window, from the client's place and _NET_FRAME_EXTENTS."""
        left_edge, top_edge, width, height = self.client(window)
        left, right, top, bottom = self.property(window, "_NET_FRAME_EXTENTS") or [0, 0, 0, 0]
        return (left_edge - left, top_edge - top, width + left + right, height + top + bottom)

    def grab(self, window):
        """The whole window's pixels as the server holds them (ZPixmap, 4 bytes a pixel)."""
        geometry = window.get_geometry()
        return bytes(window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF).data)

    def picture(self, window, area):
        """RGB pixels of a part of the window's client area, row by row."""
        left, top, width, height = area
        raw = bytes(window.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF).data)
        stride = len(raw) // height
        return [[(raw[y * stride + 4 * x + 2], raw[y * stride + 4 * x + 1], raw[y * stride + 4 * x])
                 for x in range(width)] for y in range(height)]

    # Input, as a user gives it.

    def click(self, x, y):
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def click_in(self, window, point):
        left, top, _, _ = self.client(window)
        self.click(left + point[0], top + point[1])

    def key(self, name):
        code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def drag(self, start, end):
        """Drags with the first button from one point of the screen to another, in steps."""
        xtest.fake_input(self.x, X.MotionNotify, x=start[0], y=start[1])
        xtest.fake_input(self.x, X.ButtonPress, 1)
        self.x.sync()
        for step in range(1, 11):
            time.sleep(0.03)
            xtest.fake_input(self.x, X.MotionNotify, x=start[0] + (end[0] - start[0]) * step // 10,
                             y=start[1] + (end[1] - start[1]) * step // 10)
            self.x.sync()
        time.sleep(0.1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + [str(a) for a in arguments], env=dict(os.environ, DISPLAY=self.name),
                       check=True)

    # Requests to the window manager, as its title bar, a task bar or a pager makes them.

    def delete_window(self, window):
        """Asks the window to close, as a window manager's close box does."""
        message = event.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                      data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.x.sync()

    def activate(self, window):
        """Asks the window manager to give a window the focus, as a task bar would."""
        message = event.ClientMessage(window=window, client_type=self.atom("_NET_ACTIVE_WINDOW"),
                                      data=(32, [2, X.CurrentTime, 0, 0, 0]))  # from a pager
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.sync()

    def change_state(self, window, request):
        """Asks the window manager to minimise or maximise a window, as its title bar would."""
        if request == "minimise":
            message = event.ClientMessage(window=window, client_type=self.atom("WM_CHANGE_STATE"),
                                          data=(32, [3, 0, 0, 0, 0]))  # IconicState
        else:
            message = event.ClientMessage(window=window, client_type=self.atom("_NET_WM_STATE"),
                                          data=(32, [1, self.atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                                                     self.atom("_NET_WM_STATE_MAXIMIZED_VERT"), 1, 0]))
        mask = X.SubstructureRedirectMask | X.SubstructureNotifyMask
        self.root.send_event(message, event_mask=mask)
        self.x.sync()

    def move_resize(self, window, width, height):
        """Asks the window manager for a new client size, as a pager or a tiling key would."""
        gravity, width_flag, height_flag = 1, 1 << 10, 1 << 11  # NorthWest; width and height given
        message = event.ClientMessage(window=window, client_type=self.atom("_NET_MOVERESIZE_WINDOW"),
                                      data=(32, [gravity | width_flag | height_flag | (2 << 12), 0, 0,
                                                 width, height]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.sync()

    def other_program_window(self):
        """A plain window of another program (this connection), shown and managed, for the focus
        to go to and come back from."""
        window = self.root.create_window(40, 40, 200, 120, 0, self.x.screen().root_depth,
                                         background_pixel=self.x.screen().white_pixel,
                                         event_mask=X.FocusChangeMask)
        window.set_wm_name("other")
        window.set_wm_hints(flags=1, input=1)  # InputHint: it takes the focus
        window.map()
        self.x.sync()
        return window
