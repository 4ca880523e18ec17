#!/usr/bin/env bash
# Makes the Debian package: installs what is missing, configures a Release build of its own in
# build/package, builds it and runs cpack. Progress goes to stderr; the one line on stdout is the
# package's absolute path, so building and installing is one command:
#   sudo apt-get install "$(bash scripts/package.sh)"
# Extra arguments go to CMake, e.g. -DSiteAddress=tiveron.example.org.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
exec 3>&1 1>&2
# cpack has dpkg-shlibdeps (dpkg-dev) work out the dependencies, and finds binaries with file.
install_packages "${BUILD_PACKAGES[@]}" dpkg-dev file

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@"
cmake --build "$build"
rm -f "$build"/deb/tiveron_*.deb
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/deb"
deb=$(find "$(realpath "$build/deb")" -maxdepth 1 -name 'tiveron_*.deb')
echo "Package: $deb"
echo "$deb" >&3
