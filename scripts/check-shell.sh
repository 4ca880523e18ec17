#!/usr/bin/env bash
# Checks every shell script of the project with shellcheck, following the files each one sources;
# lists what it finds. CI runs this beside the format check, before building.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages shellcheck

# The .sh files, and the scripts named without the ending that say they are shell scripts.
mapfile -t files < <(
    git ls-files '*.sh'
    git ls-files -- ':!*.sh' | while read -r file; do
        [ -f "$file" ] && head -n 1 "$file" | grep -qE '^#!.*\b(ba|da)?sh\b' && echo "$file"
    done
)
# A sourced file's path is read relative to the script that sources it.
if ! shellcheck --external-sources --source-path=SCRIPTDIR "${files[@]}"; then
    echo "shellcheck found the above in the project's shell scripts" >&2
    exit 1
fi
echo "${#files[@]} shell scripts clean by shellcheck"
