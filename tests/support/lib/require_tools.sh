# shellcheck shell=bash
# The rule for a check that needs a tool (tests/support/lib/required_tools.py has it for the Python
# drivers, tests/support/skip_or_fail.h for Qt Test): a developer's machine without the tool
# skips the test (exit 77, CTest's SKIP_RETURN_CODE) with one line naming the package to install;
# CI installs every tool (TEST_PACKAGES in scripts/packages.sh), so there (CI=true) a missing one
# fails the test.
# Sourced by the test scripts that drive outside tools; run, it checks the tools and then runs a
# command, for a test that starts one directly:
#   bash require_tools.sh <command:package>... -- <command> [argument...]
TIVERON_SKIP=77

# skip_or_fail <reason>
skip_or_fail()
{
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $1 (CI installs it: TEST_PACKAGES in scripts/packages.sh)" >&2
        exit 1
    fi
    echo "SKIP: $1 (bash scripts/test.sh installs it)"
    exit "$TIVERON_SKIP"
}

# require_tools <command>... — each as "command" or "command:package".
require_tools()
{
    local missing=()
    local entry
    for entry in "$@"; do
        command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry%%:*} (package ${entry#*:})")
    done
    [ ${#missing[@]} -eq 0 ] || skip_or_fail "not installed: ${missing[*]}"
}

# begin_checks — for scripts that check many things and report every failure, not just the first:
# makes a scratch folder $work (removed on exit) and fail <message>, which records a failure;
# end_checks then exits 1 if any was recorded.
begin_checks()
{
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    failures=0
}

fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

end_checks()
{
    [ "$failures" -eq 0 ] || exit 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    tools=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        tools+=("$1")
        shift
    done
    [ $# -gt 1 ] || { echo "usage: $0 <command:package>... -- <command> [argument...]" >&2; exit 2; }
    shift
    require_tools "${tools[@]}"
    exec "$@"
fi
