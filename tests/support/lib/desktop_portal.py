#!/usr/bin/env python3
"""The desktop portal's settings on the session bus, as a GNOME session has them, for a system
test's session: what Qt's Wayland title bar and the program's choice of platform ask. It holds the
portal's name, so that no portal installed on the machine is started on demand in its place.

As a module, DesktopPortal starts it in a process of its own; as a program:
    usage: desktop_portal.py [BUTTON-LAYOUT]
reports that title-bar button layout (org.gnome.desktop.wm.preferences' button-layout, such as
"appmenu:close"), or, without one, that the setting is not there; prints "ready" once it holds
the name.
"""

import os
import subprocess
import sys

SETTINGS = """<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read">
    <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
    <arg type="v" name="value" direction="out"/>
  </method>
</interface></node>"""


class DesktopPortal:
    """The portal in a process of its own on the current session bus, until stop()."""

    def __init__(self, button_layout=None):
        command = ["/usr/bin/python3", os.path.abspath(__file__)]
        if button_layout is not None:
            command.append(button_layout)
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        if self.process.stdout.readline().strip() != b"ready":
            self.stop()
            raise AssertionError("the desktop portal stand-in did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        self.process.stdout.close()


def serve(button_layout):
    from gi.repository import Gio, GLib

    def read(connection, sender, path, interface, method, parameters, invocation):
        if button_layout is None or parameters.unpack() != ("org.gnome.desktop.wm.preferences", "button-layout"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
            return
        # xdg-desktop-portal answers Read with the value in a variant in the variant.
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("s", button_layout)),)))

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.register_object("/org/freedesktop/portal/desktop", Gio.DBusNodeInfo.new_for_xml(SETTINGS).interfaces[0],
                        read, None, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    serve(sys.argv[1] if len(sys.argv) > 1 else None)
