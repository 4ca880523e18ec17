#!/usr/bin/env bash
# Once scripts/test.sh has installed what it asks for, every package the project's scripts ask
# for shows as installed, under the name they ask for: a name that is only provided by another
# package on this release never does, and the scripts would run apt-get (and sudo) on every start.
#   usage: check_package_lists.sh <source dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/require_tools.sh"
require_tools dpkg-query:dpkg
source "$1/scripts/packages.sh"

mapfile -t missing < <(missing_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
if [ ${#missing[@]} -gt 0 ]; then
    virtual=()
    for package in "${missing[@]}"; do
        # Another package provides the name: it can never show as installed.
        dpkg-query -W -f='${Package} ${Provides}\n' 2>/dev/null | grep -qE "[ ,]$package( |,|$)" \
            && virtual+=("$package")
    done
    if [ ${#virtual[@]} -gt 0 ]; then
        echo "FAIL: scripts/packages.sh asks for names that installed packages only provide: ${virtual[*]}" >&2
        exit 1
    fi
    skip_or_fail "not installed: ${missing[*]}"
fi
echo "All $(($(wc -w <<<"${BUILD_PACKAGES[*]} ${RUN_PACKAGES[*]} ${TEST_PACKAGES[*]}"))) packages of the scripts' lists are installed"
