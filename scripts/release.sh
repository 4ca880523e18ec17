#!/usr/bin/env bash
# Makes every file of a release, from the tagged commit checked out, in one folder:
#   sudo bash scripts/release.sh [--key <OpenPGP key>] [<folder>]   (default build/release/tiveron-<version>)
#     tiveron-<version>.tar.xz                  the source (scripts/source-tarball.sh)
#     tiveron_<version>+deb12u1_<arch>.deb ...  the Debian 12 package and its source package, built
#                                               in a fresh chroot of Debian 12 (scripts/package.sh
#                                               --chroot bookworm)
#     tiveron_<version>+deb13u1_<arch>.deb ...  the same for Debian 13 (trixie)
#     tiveron-<version>-win64.zip, -setup.exe   the Windows program, built and checked under Wine in a
#                                               fresh chroot of Debian 13, on its Qt 6.8
#     tiveron-<version>-notes.md                the release notes
#     SHA256SUMS                                the checksums of all of them, and SHA256SUMS.asc, its
#                                               signature, when --key (or TIVERON_SIGNING_KEY) names
#                                               the maintainer's key
#     records/                                  the Debian builds' .buildinfo and .changes, with their
#                                               own SHA256SUMS (and signature)
# It refuses a tree with changes or files git does not ignore, and a commit that is not tagged
# v<version>. Each step says what it makes; one that is done is not made again, so a run that was
# stopped goes on where it stopped (a folder holding another commit's files is refused). The
# chroots are made anew for each release in <folder>.chroots, next to the folder, and removed at
# the end. Checking a release from outside: doc/releasing.md.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
umask 022

key=${TIVERON_SIGNING_KEY:-}
out=
while [ $# -gt 0 ]; do
    case $1 in
    --key)
        key=$2
        shift 2
        ;;
    -*)
        echo "usage: $0 [--key <OpenPGP key>] [<folder>]" >&2
        exit 2
        ;;
    *)
        out=$1
        shift
        ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root: it builds in chroots (debootstrap, mount, chroot)" >&2; exit 1; }

if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
    echo "The tree has changes or files git does not know; a release is made of a commit alone:" >&2
    git status --short >&2
    exit 1
fi
commit=$(git rev-parse --verify HEAD)
version=$(sed -nE 's/^ +VERSION ([0-9]+\.[0-9]+\.[0-9]+)$/\1/p' CMakeLists.txt | head -n 1)
release_date=$(sed -nE 's/^set\(TIVERON_RELEASE_DATE ([0-9-]+)\)$/\1/p' CMakeLists.txt)
if [ -z "$version" ] || [ -z "$release_date" ]; then
    echo "No VERSION or TIVERON_RELEASE_DATE in CMakeLists.txt" >&2
    exit 1
fi
tag=v$version
if ! git tag --points-at "$commit" | grep -qx "$tag"; then
    echo "Commit $(git rev-parse --short "$commit") is not tagged $tag: tag the commit of version $version first" >&2
    echo "(git tag -s $tag -m 'Tiveron $version')" >&2
    exit 1
fi
if [ -n "$key" ]; then
    command -v gpg >/dev/null || { echo "gpg is needed to sign with $key (package gpg)" >&2; exit 1; }
    gpg --batch --list-secret-keys "$key" >/dev/null 2>&1 || { echo "No secret key $key in gpg's keyring" >&2; exit 1; }
fi

out=$(realpath -m "${out:-build/release/tiveron-$version}")
chroots=$out.chroots
mkdir -p "$out/.made"
if [ -f "$out/.made/commit" ] && [ "$(cat "$out/.made/commit")" != "$commit" ]; then
    echo "$out holds the files of commit $(cat "$out/.made/commit"), not of $commit: give another folder" >&2
    exit 1
fi
echo "$commit" >"$out/.made/commit"
echo "Tiveron $version, commit $commit (tag $tag), in $out"

steps=6
started=$SECONDS
# step <number> <name> <what it makes>: says so; false when that step is done already.
step()
{
    if [ -e "$out/.made/$2" ]; then
        printf '\n[%d/%d] %s: made before, kept\n' "$1" "$steps" "$3"
        return 1
    fi
    printf '\n[%d/%d] %s (%d s)\n' "$1" "$steps" "$3" $((SECONDS - started))
}
done_step() { touch "$out/.made/$1"; }
# fresh_chroot <cache folder> <suite>: the next debian-chroot.sh run there makes the chroot anew.
fresh_chroot() { rm -f "$1/$2.complete"; }

if step 1 source "the source tarball"; then
    bash scripts/source-tarball.sh "$out"
    done_step source
fi

# debian_package <step> <Debian release> <suite>
debian_package()
{
    if step "$1" "debian-$3" "the Debian $2 package, in a fresh chroot of $3"; then
        fresh_chroot "$chroots/debian" "$3"
        TIVERON_CHROOT_CACHE=$chroots/debian bash scripts/package.sh --chroot "$3" --output "$out" >/dev/null
        # The build's records differ from build to build by Debian's design (the .buildinfo has the
        # build's date and jobs, the .changes its checksum): kept apart from the files that a
        # rebuild gives again byte for byte.
        mkdir -p "$out/records"
        mv "$out"/*.buildinfo "$out"/*.changes "$out/records/"
        done_step "debian-$3"
    fi
}
debian_package 2 12 bookworm
debian_package 3 13 trixie

if step 4 windows "the Windows zip and installer, in a fresh chroot of trixie, checked under Wine"; then
    fresh_chroot "$chroots/windows" trixie
    mkdir -p "$chroots/windows-results"
    # Not as CI (which the chroot's runs are otherwise): CI alone takes, for the time being, a ready
    # Windows Qt made before its record named all it was made with (scripts/windows-qt.sh --choose).
    # shellcheck disable=SC2016 # the chroot's shell expands them
    TIVERON_CHROOT_CACHE=$chroots/windows bash scripts/debian-chroot.sh trixie --results "$chroots/windows-results" \
        env -u CI bash -c 'bash scripts/windows.sh && source build/windows/build/windows-packages.sh &&
            cp "build/windows/$WINDOWS_ZIP" "build/windows/$WINDOWS_SETUP" /root/results/'
    cp "$chroots/windows-results"/* "$out/"
    done_step windows
fi

notes=tiveron-$version-notes.md
if step 5 notes "the release notes, $notes"; then
    python3 scripts/release-notes.py "$out" "$version" "$release_date" "$commit" >"$out/$notes.part"
    mv "$out/$notes.part" "$out/$notes"
    done_step notes
fi

# The checksums and their signature are made again whenever a step above was: SHA256SUMS of the
# release's files, records/SHA256SUMS of the Debian builds' records.
printf '\n[%d/%d] SHA256SUMS%s (%d s)\n' 6 "$steps" "${key:+ signed with $key}" $((SECONDS - started))
# checksums <folder>: SHA256SUMS there, of its files in name order (and its signature).
checksums()
{
    (
        cd "$1"
        rm -f SHA256SUMS SHA256SUMS.asc
        find . -maxdepth 1 -type f ! -name '.*' ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort \
            | xargs -d '\n' sha256sum >"$out/.made/SHA256SUMS"
        mv "$out/.made/SHA256SUMS" SHA256SUMS
        if [ -n "$key" ]; then
            gpg --batch --yes --local-user "$key" --armor --detach-sign --output SHA256SUMS.asc SHA256SUMS
        fi
    )
}
checksums "$out/records"
checksums "$out"
cat "$out/SHA256SUMS"
rm -rf --one-file-system "$chroots"
echo "Done in $((SECONDS - started)) s: $out"
