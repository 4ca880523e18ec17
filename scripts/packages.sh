# shellcheck shell=bash
# Debian 12 packages, by purpose. Sourced by the scripts beside it, which use the lists.
# shellcheck disable=SC2034
BUILD_PACKAGES=(
    cmake ninja-build g++
    qt6-base-dev qt6-tools-dev libqt6opengl6-dev libxcb1-dev
)
RUN_PACKAGES=(
    fonts-dejavu-core qt6-translations-l10n
)
TEST_PACKAGES=(
    xvfb xauth python3-xlib
    desktop-file-utils appstream dpkg-dev file lintian
    binutils-mingw-w64-i686 libxml2-utils icoutils
    at-spi2-core python3-pyatspi dbus
    openbox metacity qt6ct xdotool
    qt6-wayland kwin-wayland weston xwayland qt6-gtk-platformtheme python3-gi
    fonts-noto-core fonts-liberation2
)

# Installs whichever of the given packages are missing; asks for root only when something is.
install_packages()
{
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
