#!/usr/bin/env bash
# The Debian package's changelog gives the program's version (the package is Debian-native, so
# the two are one; scripts/package.sh adds an entry with the release's suffix at build time): a version raised
# in CMakeLists.txt alone, or in debian/changelog alone, fails here before any package is built.
#   usage: check_debian_version.sh <source dir> <program version>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/require_tools.sh"
require_tools dpkg-parsechangelog:dpkg-dev
changelog=$1/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
# In a package build the latest entry is the one scripts/package.sh added for the release.
if [ "$version" != "$2" ] && ! [[ $version =~ ^${2//./\.}\+deb[0-9]+u[0-9]+$ ]]; then
    echo "FAIL: debian/changelog's latest entry is $version, the program is $2" >&2
    exit 1
fi
[ "$(dpkg-parsechangelog -l "$changelog" -S Source)" = tiveron ] \
    || { echo "FAIL: debian/changelog is not tiveron's" >&2; exit 1; }
echo "debian/changelog: tiveron $version, the program's version"
