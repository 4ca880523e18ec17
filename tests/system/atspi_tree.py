"""Reads the running program through AT-SPI, as a screen reader does, and checks that it hears
what a sighted user sees: the 30 days in a named list, each with its recommendation, the chosen
day's recommendation, plain panels as groupings inside the window, the "?" button by what it
does, and, after pressing that button through AT-SPI, the About window as a dialog described by
its title, version and address, with its named version history; pressed again through AT-SPI
while About is open, "?" does nothing.

Run by run_atspi_check.sh inside a private session bus; starts its own X server.
    usage: atspi_tree.py <tiveron executable>
"""

import os
import sys
import time

import pyatspi

sys.dont_write_bytecode = True  # the source tree is kept free of bytecode caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
from system_test import FACTS, PROGRAM  # noqa: E402
from private_x_server import start_xvfb, stop_process  # noqa: E402
from program_process import ProgramProcess  # noqa: E402
from waiting import wait_for  # noqa: E402

CALENDAR = FACTS["calendar_title"]
ABOUT = FACTS["about_title"]
# "?" is named by what it opens.
HELP = FACTS["help_name"]
DAY_ONE = "Высаживаем хвойные деревья и кустарники. Обрезаем больные и поврежденные ветви."
FULL_MOON = "Полнолуние. Работать в саду не рекомендуется. Отдохните и помечайте о будущем оружае."
FIRST_RELEASE = "1.000 (30.01.2011) - Первый публичный релиз"
# Qt 6.11 says so when the AT-SPI registry asks it for a method it lacks: Qt's own notice, not
# the program's.
QT_UNIMPLEMENTED_ATSPI = 'qt.accessibility.atspi: AtSpiAdaptor::applicationInterface does not implement ' \
    '"GetApplicationBusAddress"'
# Generous: the accessibility bus and its registry start on first use.
DEADLINE_SECONDS = 60


class Node:
    """What a screen reader gets from one accessible object."""

    def __init__(self, accessible, parent):
        self.parent = parent
        # Roles are compared by value: their names change between AT-SPI versions ("push button"
        # is "button" from at-spi2-core 2.56 on).
        self.role = accessible.getRole()
        self.role_name = accessible.getRoleName()
        self.name = accessible.name or ""
        self.description = accessible.description or ""
        self.showing = accessible.getState().contains(pyatspi.STATE_SHOWING)
        try:
            self.text = accessible.queryText().getText(0, -1)
        except NotImplementedError:
            self.text = ""
        self.accessible = accessible
        self.children = [Node(accessible[i], self) for i in range(accessible.childCount)]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, role, name):
        return [node for node in self.walk() if node.role == role and node.name == name]

    def inside(self, name):
        node = self.parent
        while node is not None and node.name != name:
            node = node.parent
        return node is not None

    def dump(self, depth=0):
        text = f" text={self.text[:60]!r}" if self.text else ""
        lines = [f"{'  ' * depth}{self.role_name} {self.name[:60]!r}{text}{'' if self.showing else ' (hidden)'}"]
        for child in self.children[:32]:
            lines.extend(child.dump(depth + 1))
        return lines


def application(pid):
    """The program's accessible application object, once it is on the bus."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def poll(what, probe, program):
    """Calls probe until it returns something; fails naming what after the deadline, or as soon
    as the program has ended. The tree changes under us while windows appear: an error in reading
    it counts as nothing yet."""
    return wait_for(what, probe, DEADLINE_SECONDS, 0.25, alive=program.check_alive, tolerate=(Exception,))


def main(executable):
    # A private Xvfb on a display number it picks itself, so parallel runs never collide.
    try:
        x_server, display = start_xvfb(1280, 1024)
    except RuntimeError as error:
        raise SystemExit(f"FAIL: {error}")
    # The server goes whatever happens to the program, even when it cannot be started at all:
    # a server left running keeps the test's output open until CTest's timeout.
    try:
        return check_program(executable, display)
    finally:
        stop_process(x_server)


def check_program(executable, display):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    try:
        program = ProgramProcess(executable, env, own_runtime_folder=True)
    except OSError as error:
        print(f"FAIL: cannot start {executable}: {error}", file=sys.stderr)
        return 1
    try:
        return check_running_program(program)
    finally:
        program.stop()


def check_running_program(program):
    def stderr():
        lines = program.stderr().splitlines(keepends=True)
        return "".join(line for line in lines if not line.startswith(QT_UNIMPLEMENTED_ATSPI))
    tree = None
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    def snapshot():
        return Node(application(program.pid), None)

    try:
        # The calendar window, filled: its last day is on the bus.
        tree = poll("days of the program on the accessibility bus",
                    lambda: (lambda t: t if t.find(pyatspi.ROLE_LIST_ITEM, "30") else None)(snapshot()), program)

        windows = [(child.role, child.name) for child in tree.children]
        check((pyatspi.ROLE_FRAME, CALENDAR) in windows, f"the calendar is not read as a window: {windows}")

        days = tree.find(pyatspi.ROLE_LIST, "Дни сентября 2011")
        check(len(days) == 1, "no list named 'Дни сентября 2011'")
        if days:
            items = [(child.role, child.name) for child in days[0].children]
            check(items == [(pyatspi.ROLE_LIST_ITEM, str(day)) for day in range(1, 31)],
                  f"the day list does not read 1..30: {items}")
            # Each day is described by its recommendation, which a screen reader speaks after the
            # number as the selection moves.
            descriptions = [child.description for child in days[0].children]
            check(len(descriptions) == 30 and descriptions[0] == DAY_ONE and descriptions[11] == FULL_MOON,
                  f"the days are not described by their recommendations: {descriptions[:12]}")
            check(len(set(descriptions)) == 30 and "" not in descriptions,
                  f"not every day has a recommendation of its own: {descriptions}")

        # Only windows are frames: a screen reader bounds its review of the window by the nearest
        # frame. The panels are groupings, the one around the recommendation named.
        frames = [node for node in tree.walk() if node.role == pyatspi.ROLE_FRAME and node.parent is not tree]
        check(not frames, f"panels read as frames: {[(node.name, node.parent.role) for node in frames]}")
        panels = [node.name for node in tree.walk() if node.role == pyatspi.ROLE_PANEL]
        check(len(panels) == 4 and "Рекомендация на выбранный день" in panels,
              f"the four plain panels are not groupings: {panels}")

        description = [node for node in tree.walk() if DAY_ONE in (node.name, node.text)]
        check(len(description) == 1 and description[0].showing, "day 1's recommendation is not read")
        check(bool(description) and description[0].inside("Рекомендация на выбранный день"),
              "the recommendation is not inside 'Рекомендация на выбранный день'")

        buttons = tree.find(pyatspi.ROLE_PUSH_BUTTON, HELP)
        check(len(buttons) == 1, f"no push button named {HELP!r}")
        if buttons:
            press_help = buttons[0].accessible.queryAction()
            names = [press_help.getName(i) for i in range(press_help.nActions)]
            check("Press" in names, f"the button cannot be pressed through AT-SPI: {names}")
            press = names.index("Press")
            press_help.doAction(press)

            def about_shown():
                t = snapshot()
                return t if any(w.showing for w in t.find(pyatspi.ROLE_DIALOG, ABOUT)) else None

            tree = poll(f"About window after pressing {HELP!r}", about_shown, program)
            dialogs = tree.find(pyatspi.ROLE_DIALOG, ABOUT)
            check(len(dialogs) == 1, "the About window is not read as a dialog")
            history = tree.find(pyatspi.ROLE_TEXT, "История версий")
            check(len(history) == 1, "no text box named 'История версий'")
            check(bool(history) and FIRST_RELEASE in history[0].text,
                  "the version history's text is not read")
            check(len(tree.find(pyatspi.ROLE_PUSH_BUTTON, "OK")) == 1, "no OK button in the About window")
            # The maker's address: a link a screen reader can press, still out of the tab order.
            links = [node for node in tree.walk() if node.role == pyatspi.ROLE_LINK]
            check(len(links) == 1 and "." in links[0].name, f"no link with the maker's address: {links}")
            if links:
                action = links[0].accessible.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                check("Press" in names, f"the address cannot be pressed through AT-SPI: {names}")
                check(not links[0].accessible.getState().contains(pyatspi.STATE_FOCUSABLE),
                      "the address takes the keyboard focus")
                if dialogs:
                    wanted = f"Тиверон 2011, версия {FACTS['about_version']}, сайт {links[0].name}"
                    check(dialogs[0].description == wanted,
                          f"the About dialog is described as {dialogs[0].description!r}, not {wanted!r}")

            # "?" pressed again through AT-SPI while About blocks the calendar: nothing happens,
            # and above all no error box.
            press_help.doAction(press)
            time.sleep(1.5)
            check(program.process.poll() is None, "the program ended after '?' was pressed with About open")
            windows = sorted((child.role, child.name) for child in snapshot().children if child.showing)
            check(windows == [(pyatspi.ROLE_DIALOG, ABOUT), (pyatspi.ROLE_FRAME, CALENDAR)],
                  f"pressing '?' with About open left these windows: {windows}")
    except AssertionError as error:
        failures.append(str(error))
    finally:
        program.terminate(timeout=10)
    check(stderr() == "", f"the program wrote to stderr: {stderr()!r}")

    if failures:
        if tree is not None:
            print("\n".join(tree.dump()))
        for failure in failures:
            print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("AT-SPI reads the days with their recommendations, the recommendation, 'О программе', the About "
          "dialog with its description, the version history and the address to press; '?' pressed again "
          "with About open does nothing")
    return 0


if __name__ == "__main__":
    sys.exit(main(PROGRAM))
