#!/usr/bin/env bash
# The Debian package as CI checks it on the release this machine runs (as root: it installs and
# purges the package here): built by the README's command (scripts/package.sh, the tests run in
# the build); its fields, contents, hardening and lintian --pedantic on the source, the .changes
# and the binaries (check_deb.sh); built again elsewhere and compared byte for byte
# (scripts/check-reproducible.sh debian); installed with apt as the README says; its autopkgtest
# run against it here (autopkgtest's null testbed); with --upgrade-from, the package of an earlier
# release installed first and upgraded by apt to this one; and purged, leaving nothing behind.
#   usage: check_debian_build.sh [--upgrade-from <.deb built for an earlier release, or its folder>]
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
top=$(realpath "$here/../..")
source "$top/scripts/packages.sh"
source "$here/../support/lib/require_tools.sh"
older=
if [ "${1:-}" = --upgrade-from ]; then
    older=$(realpath "$2")
    if [ -d "$older" ]; then
        older=$(find "$older" -maxdepth 1 -name "tiveron_*_$(dpkg --print-architecture).deb" | head -n 1)
        [ -n "$older" ] || { echo "FAIL: no tiveron package in $2" >&2; exit 1; }
    fi
fi
[ "$(id -u)" -eq 0 ] || { echo "FAIL: $0 installs and purges the package: run it as root" >&2; exit 1; }
install_packages lintian autopkgtest binutils dpkg-dev
begin_checks

# step <name> <command...>: runs it and says how long it took.
step()
{
    local name=$1 started
    shift
    started=$(date +%s)
    echo "== $name"
    "$@"
    echo "== $name: $(($(date +%s) - started)) s"
}

results=$top/build/package
built()
{
    deb=$(bash "$top/scripts/package.sh" --output "$results")
}
step "package (scripts/package.sh)" built
changes=${deb%.deb}.changes
version=$(dpkg-deb -f "$deb" Version)
step "fields, contents and lintian" bash "$here/check_deb.sh" "$changes"
step "a second build, compared" bash "$top/scripts/check-reproducible.sh" debian "$results"

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -y "$@"; }
installed_version() { dpkg-query -W -f='${db:Status-Status} ${Version}' tiveron 2>/dev/null || true; }
# As the README installs it: apt-get install with the path package.sh printed.
step "installed with apt" apt_get install "$deb"
[ "$(installed_version)" = "installed $version" ] || fail "apt installed $(installed_version), not $version"
step "autopkgtest" autopkgtest --quiet "$changes" -- null

if [ -n "$older" ]; then
    upgrade()
    {
        local old_version repository=$work/repository
        old_version=$(dpkg-deb -f "$older" Version)
        dpkg --compare-versions "$old_version" lt "$version" || fail "$old_version does not sort before $version"
        apt_get purge tiveron
        # The earlier release's package is held to that release's Qt (qt6-base-abi: the program uses
        # Qt's private API), which this release no longer has. It is unpacked as a release upgrade
        # leaves it once Qt has been upgraded under it, with that dependency unmet; apt is to mend
        # that by upgrading it to this release's package.
        dpkg --force-depends -i "$older"
        [ "$(installed_version)" = "installed $old_version" ] || fail "dpkg installed $(installed_version), not $old_version"
        # This release's package in an archive of its own, as an upgrade finds it.
        mkdir -p "$repository"
        cp "$deb" "$repository/"
        (cd "$repository" && dpkg-scanpackages --multiversion . >Packages 2>/dev/null)
        echo "deb [trusted=yes] file:$repository ./" >"$work/upgrade.list"
        local only=(-o "Dir::Etc::SourceList=$work/upgrade.list" -o Dir::Etc::SourceParts=- -o APT::Get::List-Cleanup=0)
        apt_get "${only[@]}" update
        if apt-get check >/dev/null 2>&1; then
            apt_get "${only[@]}" upgrade
        else
            apt_get "${only[@]}" --fix-broken install
        fi
        [ "$(installed_version)" = "installed $version" ] \
            || fail "apt left $(installed_version), not $version"
        echo "apt upgraded $old_version to $version"
    }
    step "upgrade from $(basename "$older")" upgrade
fi

step "purged" apt_get purge tiveron
[ -z "$(installed_version)" ] || [[ $(installed_version) == not-installed* ]] \
    || fail "dpkg still knows tiveron after the purge: $(installed_version)"
# Nothing of the package is left: its files are gone, and a folder it had is still there only
# where another package has it too.
while read -r path; do
    path=${path#.}
    path=${path%/}
    [ -n "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        dpkg-query -S "$path" >/dev/null 2>&1 || fail "the purge left the folder $path, which no other package has"
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "the purge left $path"
    fi
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
end_checks
echo "The package $version: built, checked, identical when built again, installed, tested, purged clean"
