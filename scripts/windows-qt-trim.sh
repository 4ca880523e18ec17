# shellcheck shell=bash
# What is left of a Windows Qt once it is installed: sourced by scripts/windows-qt.sh, whose record
# names this file's checksum, as what it removes and adds is part of the result. Uses the script's
# $compiler, $triplet, $qt_version and die.
# shellcheck disable=SC2154 # those are the sourcing script's
# make_sdk <installed Qt> <toolchain file>: leaves what a CMake build of the program and its tests
# uses, adds the compiler's runtime DLLs (so that bin\ runs alone) and strips the DLLs.
make_sdk()
{
    (
        cd "$1" || exit
        rm -rf doc modules lib/pkgconfig lib/*.prl lib/cmake/Qt6BuildInternals mkspecs/features mkspecs/modules \
            mkspecs/qconfig.pri mkspecs/qmodule.pri lib/metatypes
        # Of mkspecs only win32-g++: its qplatformdefs.h is on the include path of every Qt target.
        find mkspecs -mindepth 1 -maxdepth 1 ! -name win32-g++ -exec rm -rf {} +
        # Qt's bundled third-party code (Qt6Core needs only QtZlib's package) and qttools' internal
        # Tools module.
        rm -rf lib/cmake/Qt6FreetypePrivate lib/cmake/Qt6HarfbuzzPrivate lib/cmake/Qt6PngPrivate \
            lib/cmake/Qt6JpegPrivate include/QtFreetype include/QtHarfbuzz include/QtPng include/QtJpeg \
            lib/cmake/Qt6Tools include/QtTools
        (cd bin && rm -f qmake qmake6 qtpaths qtpaths6 target_qt.conf android_emulator_launcher.sh \
            ensure_pro_file.cmake syncqt.pl qt-testrunner.py qt-internal-configure-tests qt-cmake-private \
            qt-cmake-private-install.cmake qt-cmake-standalone-test qt-configure-module \
            qt-cmake-create qt-internal-configure-examples sanitizer-testrunner.py)
        # Static helpers used only when Qt itself is linked statically.
        rm -rf lib/libQt6Bundled*.a lib/cmake/Qt6Bundled* lib/libQt6FbSupport.a lib/libQt6DeviceDiscoverySupport.a \
            lib/cmake/Qt6FbSupportPrivate lib/cmake/Qt6DeviceDiscoverySupportPrivate \
            include/QtFbSupport include/QtDeviceDiscoverySupport
        # Plugins the program and its tests do not load, with their CMake packages.
        rm -f plugins/imageformats/qgif.dll plugins/imageformats/qjpeg.dll plugins/platforms/qminimal.dll \
            lib/cmake/Qt6Gui/Qt6QGifPlugin*.cmake lib/cmake/Qt6Gui/Qt6QJpegPlugin*.cmake \
            lib/cmake/Qt6Gui/Qt6QMinimalIntegrationPlugin*.cmake
        # Private headers (include/Qt*/<version>): the program uses none.
        find include -mindepth 2 -maxdepth 2 -type d -name "$qt_version" -exec rm -rf {} +
        local dll path
        for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
            path=$("$compiler" -print-file-name="$dll")
            [ -f "$path" ] || die "$compiler has no $dll"
            cp "$(realpath "$path")" "bin/$dll"
        done
        # Qt's qt.toolchain.cmake (used by bin/qt-cmake) loads the MinGW toolchain from inside the
        # tree (a copy of the repository's), not from where it was made.
        mkdir -p toolchain
        cp "$2" toolchain/
        # shellcheck disable=SC2016 # CMake's variable, written as it is
        sed -i 's#^set(__qt_initially_configured_toolchain_file ".*")#set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../toolchain/'"$(basename "$2")"'")#' \
            lib/cmake/Qt6/qt.toolchain.cmake
        grep -q 'CMAKE_CURRENT_LIST_DIR}/../../../toolchain' lib/cmake/Qt6/qt.toolchain.cmake \
            || die "lib/cmake/Qt6/qt.toolchain.cmake names no toolchain file to point inside the tree"
        "$triplet-strip" --strip-unneeded bin/*.dll
        find plugins -name '*.dll' -exec "$triplet-strip" --strip-unneeded {} +
    )
}

