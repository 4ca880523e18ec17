#!/usr/bin/env bash
# Runs ctest with the given arguments. With CI=true a test that CTest reports skipped fails the
# run: CI installs every tool the tests need, so there nothing may be left out (the tests' own
# helpers fail there already, see tests/support/lib/require_tools.sh; this catches any other
# way a test could skip).
#   usage: run-ctest.sh <ctest arguments...>
set -euo pipefail
if [ "${CI:-}" != true ]; then
    exec ctest "$@"
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
ctest --output-junit "$report" "$@"
# CTest's JUnit report marks each test it did not run to the end, skipped ones among them.
skipped=$(grep -o '<testcase name="[^"]*"[^>]*status="notrun"' "$report" | sed 's/<testcase name="\([^"]*\)".*/\1/' || true)
if [ -n "$skipped" ]; then
    echo "FAIL: skipped in CI, where every test must run: $(echo "$skipped" | tr '\n' ' ')" >&2
    exit 1
fi
