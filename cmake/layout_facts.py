#!/usr/bin/env python3
"""The two windows' facts that the drivers of tests/ and scripts/ need (titles, sizes, places),
read with an XML parser out of the program's own Qt Designer layouts, whatever the order or
spacing of their attributes; run by cmake/LayoutFacts.cmake when the build is configured.

    usage: layout_facts.py <TFRMMAIN.ui> <TFRMABOUT.ui> <output folder>

writes layout-facts.json (for the Python drivers) and layout-facts.sh (for the shell scripts to
source) into the output folder. A fact that is not in the layouts stops it: a driver would
otherwise look in the wrong place.
"""

import json
import os
import sys
import xml.etree.ElementTree as ElementTree

RECT = ("x", "y", "width", "height")


class Layout:
    def __init__(self, path):
        self.path = path
        self.root = ElementTree.parse(path).getroot()

    def property(self, widget_name, name):
        """The named widget's own property (not one of its children's)."""
        widgets = [w for w in self.root.iter("widget") if w.get("name") == widget_name]
        if len(widgets) != 1:
            sys.exit("%s has %d widgets named %s" % (self.path, len(widgets), widget_name))
        found = [p for p in widgets[0].findall("property") if p.get("name") == name]
        if not found:
            sys.exit("%s: %s has no property %s" % (self.path, widget_name, name))
        return found[0]

    def text(self, widget, name):
        value = self.property(widget, name).find("string")
        if value is None:
            sys.exit("%s: %s's %s is not a text" % (self.path, widget, name))
        return value.text or ""

    def numbers(self, widget, name, fields):
        prop = self.property(widget, name)
        values = []
        for field in fields:
            value = prop.find(".//" + field)
            if value is None or not (value.text or "").lstrip("-").isdigit():
                sys.exit("%s: %s's %s has no %s" % (self.path, widget, name, field))
            values.append(int(value.text))
        return values


def facts(main, about):
    calendar_rect = main.numbers("TFrmMain", "geometry", RECT)
    about_rect = about.numbers("TFrmAbout", "geometry", RECT)
    return {
        "calendar_title": main.text("TFrmMain", "windowTitle"),
        "help_name": main.text("Button1", "accessibleName"),
        "about_title": about.text("TFrmAbout", "windowTitle"),
        "about_version": about.text("Label2", "text"),
        "calendar_size": calendar_rect[2:],
        "calendar_position": main.numbers("TFrmMain", "Left", ["number"]) + main.numbers("TFrmMain", "Top", ["number"]),
        "about_size": about_rect[2:],
        "ok_rect": about.numbers("Button1", "geometry", RECT),
        "address_rect": about.numbers("Label3", "geometry", RECT),
    }


def shell(found):
    def quoted(text):
        return "'" + text.replace("'", "'\\''") + "'"
    lines = ["# shellcheck shell=bash", "# Written by cmake/layout_facts.py from the program's layouts."]
    for name in ("calendar_title", "help_name", "about_title", "about_version"):
        lines.append("%s=%s" % (name.upper(), quoted(found[name])))
    for name in ("calendar", "about"):
        width, height = found[name + "_size"]
        lines += ["%s_WIDTH=%d" % (name.upper(), width), "%s_HEIGHT=%d" % (name.upper(), height)]
    lines += ["CALENDAR_LEFT=%d" % found["calendar_position"][0], "CALENDAR_TOP=%d" % found["calendar_position"][1]]
    for name in ("ok", "address"):
        for field, value in zip(RECT, found[name + "_rect"]):
            lines.append("%s_%s=%d" % (name.upper(), field.upper(), value))
    return "\n".join(lines) + "\n"


def write(path, content):
    """Written only when it changes, so that what depends on it is not made again for nothing."""
    try:
        with open(path, encoding="utf-8") as file:
            if file.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as file:
        file.write(content)


def main(arguments):
    if len(arguments) != 3:
        sys.exit(__doc__)
    found = facts(Layout(arguments[0]), Layout(arguments[1]))
    write(os.path.join(arguments[2], "layout-facts.json"), json.dumps(found, indent=2, sort_keys=True) + "\n")
    write(os.path.join(arguments[2], "layout-facts.sh"), shell(found))


if __name__ == "__main__":
    main(sys.argv[1:])
