#!/usr/bin/env bash
# Makes the Debian package from debian/ with dpkg-buildpackage (source and binary, the tests run
# in the build), for the Debian release this machine runs: installs what the build needs
# (apt-get build-dep, asking for sudo only then), builds a copy of the tree in a temporary folder
# and moves the results (.deb, debug symbols, .dsc, source tarball, .buildinfo, .changes) to
# build/package. Progress goes to stderr; the one line on stdout is the package's absolute path,
# so building and installing is one command:
#   sudo apt-get install "$(bash scripts/package.sh)"
#
#   usage: bash scripts/package.sh [--output <folder>] [--chroot <suite>] [CMake argument...]
#     --output <folder>  where the results go (made if missing) instead of build/package
#     --chroot <suite>   builds in a chroot of that Debian release instead (as root, with
#                        scripts/debian-chroot.sh: a clean clone of the current commit, so commit
#                        first), e.g. trixie on a Debian 12 machine
# CMake arguments (e.g. -DSiteAddress=tiveron.example.org) go to the package's configuration.
# DEB_BUILD_OPTIONS is honoured (nocheck: no tests; parallel=N, else as many jobs as processors).
#
# The version: debian/changelog names the program's version (1.0.5, the package is Debian-native);
# each build adds an entry of its own for the release it is built on, 1.0.5+deb12u1 for Debian 12
# (bookworm), 1.0.5+deb13u1 for Debian 13 (trixie), so that the two builds differ and upgrade in
# order: 1.0.5+deb12u1 < 1.0.5+deb13u1 < 1.0.6+deb12u1. Its time is the base entry's plus one
# second, so two builds of the same commit are the same package (SOURCE_DATE_EPOCH comes from it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
exec 3>&1 1>&2

output=build/package
suite=
while [ $# -gt 0 ]; do
    case $1 in
    --output)
        output=$2
        shift 2
        ;;
    --chroot)
        suite=$2
        shift 2
        ;;
    *) break ;;
    esac
done
mkdir -p "$output"
output=$(realpath "$output")

if [ -n "$suite" ]; then
    # The same command in the chroot, its results written straight into the output folder; what it
    # prints goes on to stderr and its last line, the package's path in the chroot, is kept. (Not
    # with tee /dev/stderr, which opens a log file that stderr is written to anew, from its start,
    # and writes over what is there.)
    last_line()
    {
        local line last=
        while IFS= read -r line; do
            printf '%s\n' "$line" >&2
            last=$line
        done
        printf '%s\n' "$last"
    }
    options=()
    [ -z "${DEB_BUILD_OPTIONS:-}" ] || options=("DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS")
    deb=$(bash scripts/debian-chroot.sh "$suite" --results "$output" env "${options[@]}" \
        bash scripts/package.sh --output /root/results "$@" | last_line)
    deb=$output/$(basename "$deb")
    [ -f "$deb" ] || { echo "The chroot's build left no package in $output" >&2; exit 1; }
    echo "Package: $deb"
    echo "$deb" >&3
    exit 0
fi

# The build's own tools first, then what debian/control asks for (with the nocheck profile, not
# the test tools).
install_packages dpkg-dev
profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in
*" nocheck "*) profiles=(-Pnocheck) ;;
esac
if ! dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing the build dependencies of debian/control"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -q "${profiles[@]}" ./
fi

# The release this machine runs, from /etc/os-release.
os_id=$(. /etc/os-release && echo "${ID:-}")
os_release=$(. /etc/os-release && echo "${VERSION_ID:-}")
os_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# release_entry <changelog>: the entry this build adds, for the release this machine runs.
release_entry()
{
    local changelog=$1 base maintainer stamp
    if [ "$os_id" != debian ] || ! [[ $os_release =~ ^[0-9]+$ ]] || [ -z "$os_codename" ]; then
        echo "Not a numbered Debian release ($(. /etc/os-release && echo "${PRETTY_NAME:-}")):" \
            "the package keeps debian/changelog's version" >&2
        return
    fi
    base=$(dpkg-parsechangelog -l "$changelog" -S Version)
    maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
    stamp=$(($(dpkg-parsechangelog -l "$changelog" -S Timestamp) + 1))
    printf '%s (%s+deb%su1) %s; urgency=medium\n\n  * Built for Debian %s (%s).\n\n -- %s  %s\n\n' \
        "$(dpkg-parsechangelog -l "$changelog" -S Source)" "$base" "$os_release" "$os_codename" \
        "$os_release" "$os_codename" "$maintainer" "$(LC_ALL=C date -u -R -d "@$stamp")"
}

# The tree as git has it, uncommitted changes included, without build folders or ignored files,
# in a temporary folder: dpkg-buildflags maps the build's folder out of the binary (its debug
# information, and so the build id) only where the folder's name has no space and nothing but
# ASCII letters, digits and -+.:~_/ in it, which a checkout's folder may not have. Kept when the
# build fails.
work=$(mktemp -d "${TMPDIR:-/tmp}/tiveron-package.XXXXXX")
trap 'echo "The build folder is kept: $work" >&2' ERR
mkdir -p "$work/tree"
# (Without git, as in a chroot of scripts/debian-chroot.sh: all but git's folder and the builds.)
source_files()
{
    if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard \
            | while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done
    else
        find . -mindepth 1 -maxdepth 1 ! -name .git ! -name build ! -name 'build-*' -printf '%P\0'
    fi
}
source_files | tar --null -T - -cf - | tar -xf - -C "$work/tree"
{
    release_entry debian/changelog
    cat debian/changelog
} >"$work/changelog"
mv "$work/changelog" "$work/tree/debian/changelog"
version=$(dpkg-parsechangelog -l "$work/tree/debian/changelog" -S Version)
# The package declares Debian 12's policy, 4.6.2, the newest that Debian 12's lintian knows, so
# that the same debian/ builds for it; a later release's lintian notes that newer policies exist
# (it reports nothing else against 4.7.2, Debian 13's). (Gone when Debian 12 is no longer built for.)
if [ "$os_id" = debian ] && [[ $os_release =~ ^[0-9]+$ ]] && [ "$os_release" -gt 12 ]; then
    standards=$(sed -n 's/^Standards-Version: //p' debian/control)
    printf '%s\n' "# Added by scripts/package.sh for a release after Debian 12: the package declares Debian 12's" \
        "# policy, $standards, so that the same debian/ builds for both; it meets this release's too." \
        "tiveron source: out-of-date-standards-version $standards *" \
        >>"$work/tree/debian/source/lintian-overrides"
fi
source_dir=$work/tiveron-$version
mv "$work/tree" "$source_dir"
# As dpkg-source -x unpacks a source package: every file with the time of the changelog's latest
# entry and the usual permissions, whatever the checkout's time and the umask were (files the
# build installs unchanged, the icons say, keep their time in the package).
# (An entry dated later than now would leave the files newer than what the build makes from them.)
stamp=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
[ "$stamp" -le "$(date +%s)" ] || stamp=$(date +%s)
chmod -R u+rw,go-w,a+rX "$source_dir"
find "$source_dir" -exec touch -h -d "@$stamp" {} +

case " ${DEB_BUILD_OPTIONS:-} " in
*" parallel="*) ;;
*)
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
    export DEB_BUILD_OPTIONS
    ;;
esac
if [ $# -gt 0 ]; then
    export TIVERON_CMAKE_ARGS="$*"
fi
(cd "$source_dir" && dpkg-buildpackage -us -uc "${profiles[@]}")

arch=$(dpkg --print-architecture)
results=()
mapfile -t results < <(find "$work" -maxdepth 1 -type f -name "tiveron*_${version}*")
mv -f "${results[@]}" "$output/"
# A test's session bus can have started a desktop's document portal where one is installed (a
# chroot where the GNOME check ran, say), whose FUSE file system in the tests' home outlives the
# bus for a moment: it is let go of before the folder goes.
awk -v dir="$work" 'index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r \
    | while read -r point; do fusermount3 -uz "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true; done
rm -rf --one-file-system "$work"
deb=$output/tiveron_${version}_${arch}.deb
[ -f "$deb" ] || { echo "dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "Package: $deb"
echo "$deb" >&3
