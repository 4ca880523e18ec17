#!/usr/bin/env bash
# Runs the project's checks on another Debian release, in a chroot of that release made with
# debootstrap. CI runs it for Debian 13 (trixie); any suite of Debian's archive works, e.g. forky
# or testing for the next Qt.
#   usage (as root): bash scripts/debian-chroot.sh <suite> [--results <folder>] [command...]
# The chroot is kept in /var/cache/tiveron-chroot/<suite> (TIVERON_CHROOT_CACHE) and reused by the
# next run, with the packages the scripts installed in it; one that was not finished is made
# again. Each run puts a clean clone of the current commit (uncommitted changes are not part of
# it) in /root/tiveron inside, with ../shared (if there is one) read-only beside it in
# /root/shared, and runs the command there as root, with CI=true and
# TIVERON_PRESET=ci; without a command it runs the format check and the README's test command.
# With --results, the host's folder (made if missing) is /root/results inside, for what the
# command makes: `bash scripts/package.sh --chroot <suite>` builds the Debian package so.
# It runs in the locale TIVERON_CHROOT_LOCALE names (LANG and LC_ALL; C.UTF-8 unless told), which
# is made in the chroot first where it is another, such as ru_RU.UTF-8.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [ $# -lt 1 ]; then
    echo "usage: $0 <suite> [command...]" >&2
    exit 2
fi
suite=$1
shift
results=
if [ "${1:-}" = --results ]; then
    mkdir -p "$2"
    results=$(realpath "$2")
    shift 2
fi
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root (debootstrap, mount, chroot)" >&2; exit 1; }
commit=$(git rev-parse --verify HEAD)

cache=${TIVERON_CHROOT_CACHE:-/var/cache/tiveron-chroot}
root=$cache/$suite
complete=$cache/$suite.complete
mkdir -p "$cache"
# One run at a time per chroot.
exec 9>"$cache/$suite.lock"
flock 9

# mounts_under <dir>: the mount points under the directory, deepest first.
mounts_under()
{
    awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Ends what is still running inside the chroot (a server a test left behind would keep its
# mounts busy), then unmounts them.
release_chroot()
{
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null
    done
    local point
    while read -r point; do
        [ -n "$point" ] || continue
        umount "$point" 2>/dev/null || umount --lazy "$point"
    done < <(mounts_under "$root")
}

# host_mirror: the Debian archive the host's own apt takes its release from, or nothing (then
# debootstrap's default).
host_mirror()
{
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] && command -v apt-get >/dev/null || return 0
    # apt's own fields, not the shell's.
    # shellcheck disable=SC2016
    apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 2>/dev/null \
        | awk -v codename="$codename" '$2 == codename { print $1; exit }'
}

make_chroot()
{
    if ! command -v debootstrap >/dev/null; then
        # A fresh image may come with empty package lists, from which nothing installs.
        apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap
    fi
    # A run that was killed may have left mounts behind; never delete through them.
    release_chroot
    rm -rf --one-file-system "$root"
    local mirror script=()
    mirror=$(host_mirror)
    # An older debootstrap has no script for a newer suite; the archive's layout is sid's.
    [ -e "/usr/share/debootstrap/scripts/$suite" ] || script=(/usr/share/debootstrap/scripts/sid)
    echo "Making a $suite chroot in $root${mirror:+ from $mirror}"
    debootstrap "$suite" "$root" ${mirror:+"$mirror"} "${script[@]}"
    # Packages install there without starting their services.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
    case $suite in
    # The Release files of Debian's testing and unstable on a mirror can be past their
    # Valid-Until date.
    testing | unstable | sid | forky)
        echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99tiveron-valid-until"
        ;;
    esac
    touch "$complete"
}

trap release_chroot EXIT
if [ ! -e "$complete" ] || [ ! -x "$root/bin/bash" ]; then
    rm -f "$complete"
    make_chroot
else
    release_chroot
fi

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
if [ -n "$results" ]; then
    mkdir -p "$root/root/results"
    mount --bind "$results" "$root/root/results"
fi
# The folder beside the repository (../shared: ready Windows Qt builds, qttools' source), read-only
# beside the clone inside, where the scripts look for it.
if [ -d ../shared ]; then
    mkdir -p "$root/root/shared"
    mount --bind "$(realpath ../shared)" "$root/root/shared"
    mount -o remount,bind,ro "$root/root/shared"
fi

clone=$root/root/tiveron
rm -rf --one-file-system "$clone"
git init -q "$clone"
git -C "$clone" fetch -q "$PWD" "$commit"
git -C "$clone" checkout -q --detach "$commit"
echo "Debian $(cat "$root/etc/debian_version") ($suite), commit $(git rev-parse --short "$commit")"

if [ $# -eq 0 ]; then
    set -- bash -c 'bash scripts/check-format.sh && bash scripts/test.sh'
fi
locale=${TIVERON_CHROOT_LOCALE:-C.UTF-8}
in_chroot=(chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}"
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI=true TIVERON_PRESET=ci)
# The shell inside expands its own $1.
# shellcheck disable=SC2016
"${in_chroot[@]}" LANG=C.UTF-8 bash -c 'cd /root/tiveron && source scripts/packages.sh && install_locale "$1"' \
    chroot "$locale"
echo "Locale: $locale"
"${in_chroot[@]}" LANG="$locale" LC_ALL="$locale" bash -c 'cd /root/tiveron && exec "$@"' chroot "$@"
