#!/usr/bin/env bash
# The source tarball of the commit checked out, the same bytes wherever and whenever it is made:
#   bash scripts/source-tarball.sh [<folder>]     (default build/release)
# writes <folder>/tiveron-<version>.tar.xz and prints its path. git archive of the commit (not of
# the work tree: uncommitted changes are not part of it) under tiveron-<version>/, every entry with
# the commit's time, in git's order of names, owned by root, modes 0644 and 0755 whatever the
# builder's umask or git configuration; xz on one thread, whose output does not depend on the
# machine's cores. share/source-date in it holds the commit's date, which scripts/source-date.sh
# takes as the build's date there.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
umask 022
out=$(realpath -m "${1:-build/release}")
commit=$(git rev-parse --verify HEAD)
version=$(git show "$commit:CMakeLists.txt" | sed -nE 's/^ +VERSION ([0-9]+\.[0-9]+\.[0-9]+)$/\1/p' | head -n 1)
[ -n "$version" ] || { echo "No VERSION in the project() of CMakeLists.txt at $commit" >&2; exit 1; }
name=tiveron-$version
mkdir -p "$out"
# Settings of the builder's that would change the bytes, set to git's defaults.
git -c tar.umask=022 -c core.autocrlf=false -c core.eol=lf \
    archive --format=tar --prefix="$name/" "$commit" \
    | xz -9 -T1 --check=crc64 >"$out/$name.tar.xz.part"
mv "$out/$name.tar.xz.part" "$out/$name.tar.xz"
echo "$out/$name.tar.xz"
