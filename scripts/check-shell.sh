#!/usr/bin/env bash
# Checks every shell script of the project with shellcheck, following the files each one sources;
# lists what it finds. CI runs this beside the format check, before building.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages shellcheck git

# The .sh files, and the scripts named without the ending that say they are shell scripts. A list
# that cannot be made (no git, or not a git checkout) is a failure, not "0 scripts".
if ! scripts=$(git ls-files '*.sh') || ! others=$(git ls-files -- ':!*.sh'); then
    echo "Cannot list the shell scripts with git" >&2
    exit 1
fi
mapfile -t files < <(
    printf '%s\n' "$scripts"
    while read -r file; do
        [ -f "$file" ] && head -n 1 "$file" | grep -qE '^#!.*\b(ba|da)?sh\b' && echo "$file"
    done <<<"$others"
)
if [ -z "$scripts" ]; then
    echo "git lists no shell scripts: nothing to check" >&2
    exit 1
fi
# A sourced file's path is read relative to the script that sources it.
if ! shellcheck --external-sources --source-path=SCRIPTDIR "${files[@]}"; then
    echo "shellcheck found the above in the project's shell scripts" >&2
    exit 1
fi
echo "${#files[@]} shell scripts clean by shellcheck"
