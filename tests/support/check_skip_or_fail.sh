#!/usr/bin/env bash
# The rule for a check that needs a tool, in each of its three places (lib/require_tools.sh for
# the scripts, lib/required_tools.py for the Python drivers, skip_or_fail.h for Qt Test), with a
# tool that is on no machine: on a developer's machine it skips, with one line naming the package,
# in the way CTest reports as skipped; in CI (CI=true) it fails, naming it too.
#   usage: check_skip_or_fail.sh <skip_or_fail_child executable>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/require_tools.sh"
begin_checks
child=$1

# expect <what> <CI> <exit code> <pattern> <command...>: the command, run with CI set so, ends
# with that code and prints a line that matches the pattern.
expect()
{
    local what=$1 ci=$2 code=$3 pattern=$4 output status=0
    shift 4
    output=$(CI=$ci "$@" 2>&1) || status=$?
    [ "$status" -eq "$code" ] || fail "$what (CI=$ci): exit code $status, not $code: $output"
    grep -qE "$pattern" <<<"$output" || fail "$what (CI=$ci): no line matching '$pattern' in: $output"
}

shell_driver=(bash "$here/lib/require_tools.sh" tiveron-absent-tool:tiveron-absent-package -- true)
python_driver=(python3 -c '
import sys, unittest
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[1])
from required_tools import exit_code, require_tools
class Check(unittest.TestCase):
    def test_needs_a_tool(self):
        require_tools(self, "tiveron-absent-tool:tiveron-absent-package")
sys.exit(exit_code(unittest.main(argv=["check"], exit=False, verbosity=2).result))
' "$here/lib")
skip='^SKIP.*tiveron-absent-tool.*package tiveron-absent-package'
failed='FAIL.*tiveron-absent-tool.*package tiveron-absent-package'

expect "the scripts' rule" false 77 "$skip" "${shell_driver[@]}"
expect "the scripts' rule" true 1 "^$failed" "${shell_driver[@]}"
# unittest quotes the reason.
expect "the Python drivers' rule" false 77 "skipped 'SKIP: .*package tiveron-absent-package" "${python_driver[@]}"
expect "the Python drivers' rule" true 1 "$failed" "${python_driver[@]}"
# CTest reports this as skipped by the totals line (tiveron_reports_skips); a failure beside it
# would say "1 failed".
expect "the Qt tests' rule" false 0 "^SKIP   : .*tiveron-absent-tool is missing \(package tiveron-absent-package\)" "$child"
expect "the Qt tests' rule" false 0 "^Totals: [0-9]+ passed, 0 failed, 1 skipped" "$child"
expect "the Qt tests' rule" true 1 "^FAIL!  : .*tiveron-absent-tool is missing \(package tiveron-absent-package\)" "$child"
end_checks
echo "A missing tool skips on a developer's machine and fails in CI, in the scripts, the drivers and Qt Test"
