# shellcheck shell=bash
# Debian 12 and 13 packages, by purpose. Sourced by the scripts beside it, which use the lists.
# Every name is a package of the release the script runs on, not a name another package provides
# (dpkg never shows those installed, so they would be asked for on every run).
# shellcheck disable=SC2034
# (python3 reads the layouts' window facts for the tests' drivers as the build is configured:
# cmake/layout_facts.py.)
BUILD_PACKAGES=(
    cmake ninja-build g++ python3
    qt6-base-dev qt6-tools-dev libxcb1-dev
    # Qt's handler of window-system events, for the keys a modal window blocks on Wayland.
    qt6-base-private-dev
)
# Debian 12 has Qt's OpenGL widgets, which Qt's UiTools needs, in a package of their own; from
# Debian 13 on they are part of qt6-base-dev.
if (. /etc/os-release && [ "${ID:-}" = debian ] && [ "${VERSION_ID:-}" = 12 ]); then
    BUILD_PACKAGES+=(libqt6opengl6-dev)
fi
RUN_PACKAGES=(
    fonts-dejavu-core qt6-translations-l10n
)
TEST_PACKAGES=(
    xvfb xauth python3-xlib
    desktop-file-utils appstream dpkg-dev file lintian
    binutils-mingw-w64-i686 libxml2-utils icoutils
    at-spi2-core python3-pyatspi dbus
    openbox metacity qt6ct xdotool
    qt6-wayland kwin-wayland weston xwayland qt6-gtk-platformtheme python3-gi sway
    fonts-noto-core fonts-liberation2
    locales
)
# The locales the tests start the program in besides C and C.UTF-8 (tests/system/startup_under_x.py):
# its users' own. install_locale makes them (from the locales package).
TEST_LOCALES=(
    ru_RU.UTF-8
)
# What bench/run.sh needs beside the build and run lists: a virtual X server with a session bus of
# its own, and valgrind, whose instruction counts are its figures to trust on a busy machine.
BENCH_PACKAGES=(
    xvfb xauth dbus valgrind
)
# Another desktop's look, which a Plasma user's machine has: with KDE's Breeze installed, KWin draws
# title bars of its own around every window. Not needed by any test; CI installs it for a second
# run of the system tests, which must hold with it as without.
OTHER_DESKTOP_PACKAGES=(
    breeze
)
# GNOME's Wayland session for tests/system/run_under_gnome.sh, a developer's check run in a chroot
# of Debian 13 (GNOME Shell 48 headless, the desktop portal a GNOME session has).
GNOME_TEST_PACKAGES=(
    gnome-shell xdg-desktop-portal-gnome qt6-wayland xwayland dbus python3-gi python3-pil
)

# missing_packages <package>...: those of the given packages that are not installed, one a line.
missing_packages()
{
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
    done
}

# Installs whichever of the given packages are missing; with all of them installed it does nothing
# at all, and it asks for root only when something is missing.
install_packages()
{
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# install_locale <name>: makes a locale such as ru_RU.UTF-8 where it is not there yet (C and
# C.UTF-8 always are), asking for root only then.
install_locale()
{
    local name=$1
    case $name in C | POSIX | C.UTF-8 | C.utf8) return 0 ;; esac
    # locale -a lists ru_RU.UTF-8 as ru_RU.utf8.
    local listed
    listed=${name%%.*}.$(tr -d - <<<"${name#*.}" | tr '[:upper:]' '[:lower:]')
    locale -a 2>/dev/null | grep -qxF "$listed" && return 0
    install_packages locales
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Making the locale $name"
    # Listed in locale.gen as well, so that Debian's locale-gen keeps it when it makes others.
    "${sudo[@]}" sed -i "s/^# *\($name \)/\1/" /etc/locale.gen
    "${sudo[@]}" localedef -i "${name%%.*}" -f "${name#*.}" "$name"
}
