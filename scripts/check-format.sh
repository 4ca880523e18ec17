#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted as .clang-format says; lists the files
# that are not. `clang-format -i <file>` formats one. CI runs this before building.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages clang-format git

# A list that cannot be made (no git, or not a git checkout) is a failure, not "0 files".
listing=$(git ls-files '*.cpp' '*.h' '*.h.in') || { echo "Cannot list the C++ files with git" >&2; exit 1; }
mapfile -t files <<<"$listing"
if [ -z "$listing" ]; then
    echo "git lists no C++ files: nothing to check" >&2
    exit 1
fi
unformatted=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (clang-format -i <file> formats one):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "${#files[@]} C++ files formatted as .clang-format says ($(clang-format --version))"
