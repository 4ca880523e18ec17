"""For the test scripts that need a Python module from a Debian package (python3-xlib and the like)."""

import importlib
import os
import sys

from required_tools import exit_skip_or_fail

SYSTEM_PYTHON = "/usr/bin/python3"
# The command line as the script was started with, to start it again with: a driver takes the
# program's path off sys.argv (system_test.py), which imports this first.
COMMAND_LINE = list(sys.argv)


def require_module(name, package):
    """Returns once the module can be imported. The python3 found first on PATH may be one of its
    own (pyenv, a venv) that does not see Debian's packages: the script is then run again by the
    system interpreter, and where that cannot import the module either, the driver skips (fails
    in CI) saying which package to install."""
    try:
        importlib.import_module(name)
        return
    except ImportError:
        pass
    if (os.access(SYSTEM_PYTHON, os.X_OK)
            and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON)):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + COMMAND_LINE)
    exit_skip_or_fail("not installed: Python's %s module (package %s)" % (name, package))
