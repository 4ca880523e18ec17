"""What every system-test driver (tests/system/*.py) starts and ends with. Each begins

    sys.dont_write_bytecode = True  # the source tree is kept free of bytecode caches
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "lib"))
    from system_test import FACTS, PROGRAM, run_tests

and has from here the program under test, named first on its command line (taken off it, so that
unittest reads only its own options), and the windows' titles, sizes and places from that
program's build (layout_facts.py); a run of its unittest checks ends with the exit code CTest
reads (required_tools.py: skipped checks are reported as skipped, and fail in CI)."""

import os
import sys
import unittest

import system_python  # noqa: F401 (first: it keeps the whole command line)
from layout_facts import layout_facts
from required_tools import exit_code

if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
    sys.exit(sys.modules["__main__"].__doc__)
PROGRAM = os.path.abspath(sys.argv.pop(1))
FACTS = layout_facts(PROGRAM)


def run_tests():
    """Runs the driver's unittest checks; the exit code for them."""
    return exit_code(unittest.main(verbosity=2, exit=False).result)
