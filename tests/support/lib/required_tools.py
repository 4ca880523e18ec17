"""The rule for a check that needs a tool, as tests/support/lib/require_tools.sh has it for the shell
scripts: a developer's machine without the tool skips the check with one line naming the package
to install; CI installs every tool (TEST_PACKAGES in scripts/packages.sh), so there (CI=true) a
missing one fails it. A driver whose checks were skipped, and none failed, exits with
SKIP_EXIT_CODE, which CTest reports as skipped (SKIP_RETURN_CODE)."""

import os
import shutil
import sys

SKIP_EXIT_CODE = 77


def on_ci():
    return os.environ.get("CI") == "true"


def _line(reason):
    if on_ci():
        return "FAIL: %s (CI installs it: TEST_PACKAGES in scripts/packages.sh)" % reason
    return "SKIP: %s (bash scripts/test.sh installs it)" % reason


def missing_tools(entries):
    """The reason to skip for the tools among entries ("command:package") not on PATH, or None."""
    missing = ["%s (package %s)" % tuple(entry.split(":", 1)) for entry in entries
               if not shutil.which(entry.split(":", 1)[0])]
    return "not installed: %s" % " ".join(missing) if missing else None


def skip_or_fail(test, reason):
    """Skips one unittest check for reason, or fails it in CI."""
    if on_ci():
        test.fail(_line(reason))
    test.skipTest(_line(reason))


def require_tools(test, *entries):
    """Skips or fails one unittest check unless every tool ("command:package") is on PATH."""
    reason = missing_tools(entries)
    if reason:
        skip_or_fail(test, reason)


def exit_skip_or_fail(reason):
    """Ends the whole driver for reason: skipped on a developer's machine, failed in CI."""
    print(_line(reason), file=sys.stderr if on_ci() else sys.stdout, flush=True)
    sys.exit(1 if on_ci() else SKIP_EXIT_CODE)


def require_tools_or_exit(*entries):
    reason = missing_tools(entries)
    if reason:
        exit_skip_or_fail(reason)


def exit_code(result):
    """A unittest run's exit code: 1 for a failure, SKIP_EXIT_CODE where checks were skipped
    (1 in CI, where nothing may be skipped), else 0."""
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        return 1 if on_ci() else SKIP_EXIT_CODE
    return 0
