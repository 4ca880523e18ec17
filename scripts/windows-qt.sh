#!/usr/bin/env bash
# Makes the Windows build of Qt that the Windows program is cross-built against, from Debian's
# source of the host's own Qt, so that its moc, rcc and uic (the host's, which build the program)
# match it:
#   bash scripts/windows-qt.sh                  makes it (once) and prints its folder last
#   bash scripts/windows-qt.sh --find           prints the folder of one already made here, if any
#   bash scripts/windows-qt.sh --check <record> says how a Windows Qt's record differs from what
#                                               this script makes here; exit 0 when it does not
# Shared, Release, x86_64, mingw-w64 GCC with posix threads; only what the program and its tests
# use: Core, Gui, Widgets, Test, UiTools, EntryPoint, the windows and offscreen platforms, the
# Windows style, the .ico image format and Qt's Russian texts.
#
# Inputs, all checked before anything is built:
# - qtbase: `apt-get source qt6-base` at the version installed here, from the Debian mirror the
#   host's own apt uses (its deb-src lines in a private apt list; the host's apt is not touched);
# - UiTools: `apt-get source qt6-tools` likewise, or, where the mirror does not serve it, the
#   stand-in named in share/windows/qt/<major.minor>/qttools-stand-in, looked for in
#   TIVERON_QTTOOLS_SOURCE (the file or its folder; default ../shared/windows-qt/sources beside
#   the repository) and checked against the checksum there;
# - the patches in share/windows/qt/<major.minor>/ (qtbase-*.patch, qttools-*.patch);
# - qtbase_ru.qm from the installed qt6-translations-l10n.
# The result is kept in TIVERON_WINDOWS_QT_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/tiveron/
# windows-qt), in <Qt version>-<hash of the inputs>/, with windows-qt-record.txt naming every
# input (the Windows package's licences/Qt.txt is written from it) and the patches applied. The
# work (sources, build trees) is in <that>.work/ beside it: an interrupted run goes on from where
# it stopped; delete the .work folder once the Qt is made, if the space is wanted.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD

cache=${TIVERON_WINDOWS_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tiveron/windows-qt}
triplet=x86_64-w64-mingw32
host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake
record_name=windows-qt-record.txt

# The configure options (paths are added where they are used, and are not part of the record).
QTBASE_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_androiddeployqt=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_pkg_config=OFF
)
QTTOOLS_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DFEATURE_assistant=OFF -DFEATURE_clang=OFF -DFEATURE_clangcpp=OFF -DFEATURE_designer=OFF
    -DFEATURE_distancefieldgenerator=OFF -DFEATURE_kmap2qmap=OFF -DFEATURE_linguist=OFF
    -DFEATURE_pixeltool=OFF -DFEATURE_qdbus=OFF -DFEATURE_qev=OFF -DFEATURE_qtattributionsscanner=OFF
    -DFEATURE_qtdiag=OFF -DFEATURE_qtplugininfo=OFF -DCMAKE_DISABLE_FIND_PACKAGE_WrapLibClang=ON
)

say() { printf '%s\n' "$*" >&2; }
die() { printf '%s\n' "$*" >&2; exit 1; }

source scripts/windows-qt-record.sh

# installed_field <package> <dpkg-query field>: empty when the package is not installed.
installed_field()
{
    dpkg-query -W -f="\${db:Status-Status} \${$2}" "$1" 2>/dev/null | sed -n 's/^installed //p'
}

# host_sources: deb-src lines for the suites the host's apt takes its own release from.
host_sources()
{
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || die "Cannot tell this system's Debian release (no VERSION_CODENAME in /etc/os-release)"
    # apt's own fields, not the shell's.
    # shellcheck disable=SC2016
    apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 2>/dev/null \
        | awk -v codename="$codename" '$2 == codename || index($2, codename "-") == 1 { print "deb-src " $0 }' \
        | sort -u
}

# What this host makes: the parts of the record known before anything is fetched.
qt_base_version=$(installed_field qt6-base-dev source:Version)
[ -n "$qt_base_version" ] || die "qt6-base-dev is not installed: the Windows Qt is made for the host's Qt (apt-get install qt6-base-dev)"
qt_version=${qt_base_version#*:}
qt_version=${qt_version%%[+~-]*}
qt_series=${qt_version%.*}
qt_tools_version=$(installed_field qt6-tools-dev source:Version)
[ -n "$qt_tools_version" ] || die "qt6-tools-dev is not installed: the host's uic comes with it (apt-get install qt6-tools-dev)"
translations_version=$(installed_field qt6-translations-l10n Version)
qm=/usr/share/qt6/translations/qtbase_ru.qm
if [ -z "$translations_version" ] || [ ! -f "$qm" ]; then
    die "No $qm: install qt6-translations-l10n (Qt's Russian texts go with the Windows Qt)"
fi
series_dir=$root/share/windows/qt/$qt_series
[ -f "$series_dir/qttools-stand-in" ] \
    || die "No share/windows/qt/$qt_series/: the patches for Qt $qt_series (this host's $qt_version) are not written yet"
compiler=$triplet-g++-posix
command -v "$compiler" >/dev/null || die "No $compiler: apt-get install g++-mingw-w64-x86-64-posix"

expected_record()
{
    local patch
    echo "qt-version: $qt_version"
    echo "host: $(. /etc/os-release && echo "$ID $VERSION_ID") $(dpkg --print-architecture)"
    echo "qtbase-source: Debian qt6-base $qt_base_version"
    echo "host-qttools: Debian qt6-tools $qt_tools_version"
    echo "translations: Debian qt6-translations-l10n $translations_version qtbase_ru.qm sha256 $(sha256sum <"$qm" | cut -d' ' -f1)"
    for patch in "$series_dir"/qt*.patch; do
        echo "patch: $(basename "$patch") sha256 $(sha256sum <"$patch" | cut -d' ' -f1)"
    done
    echo "compiler: $("$compiler" --version | head -n 1); Debian $(installed_field g++-mingw-w64-x86-64-posix Package) $(installed_field g++-mingw-w64-x86-64-posix Version), mingw-w64-x86-64-dev $(installed_field mingw-w64-x86-64-dev Version)"
    echo "cmake: $(cmake --version | head -n 1)"
    echo "qtbase-configure: ${QTBASE_OPTIONS[*]}"
    echo "qttools-configure: ${QTTOOLS_OPTIONS[*]}"
}

# The stand-in for qt6-tools' source: file sha256 tag commit.
read -r standin_file standin_sha standin_tag standin_commit < <(grep -v '^#' "$series_dir/qttools-stand-in")
qttools_from_debian="qttools-source: Debian qt6-tools $qt_tools_version"
qttools_from_standin="qttools-source: stand-in $standin_file (qttools tag $standin_tag, commit $standin_commit) sha256 $standin_sha"

# find_made: the folder of a complete Windows Qt in the cache whose record is what this host makes.
find_made()
{
    local record
    for record in "$cache/$qt_version"-*/"$record_name"; do
        [ -f "$record" ] || continue
        if expected_record | record_differences /dev/stdin "$record" "$qttools_from_debian" "$qttools_from_standin" >/dev/null; then
            dirname "$record"
            return 0
        fi
    done
    return 1
}

# make_sdk <installed Qt> <toolchain file>: leaves what a CMake build of the program and its tests
# uses, adds the compiler's runtime DLLs (so that bin\ runs alone) and strips the DLLs.
make_sdk()
{
    (
        cd "$1"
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
        # tree, not from the work folder.
        mkdir -p toolchain
        cp "$2" toolchain/
        # shellcheck disable=SC2016 # CMake's variable, written as it is
        sed -i 's#^set(__qt_initially_configured_toolchain_file ".*")#set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../toolchain/mingw-w64-x86_64.cmake")#' \
            lib/cmake/Qt6/qt.toolchain.cmake
        grep -q 'CMAKE_CURRENT_LIST_DIR}/../../../toolchain' lib/cmake/Qt6/qt.toolchain.cmake \
            || die "lib/cmake/Qt6/qt.toolchain.cmake names no toolchain file to point inside the tree"
        "$triplet-strip" --strip-unneeded bin/*.dll
        find plugins -name '*.dll' -exec "$triplet-strip" --strip-unneeded {} +
    )
}

case ${1:-} in
--find)
    find_made || true
    exit 0
    ;;
--check)
    [ -f "${2:-}" ] || die "usage: $0 --check <record file>"
    expected_record | record_differences /dev/stdin "$2" "$qttools_from_debian" "$qttools_from_standin"
    exit
    ;;
"") ;;
*) die "usage: $0 [--find | --check <record file>]" ;;
esac

if made=$(find_made); then
    say "Windows Qt $qt_version already made: $made"
    echo "$made"
    exit 0
fi

# One run at a time per cache.
mkdir -p "$cache"
exec 9>"$cache/lock"
if ! flock -n 9; then
    say "Another run is making a Windows Qt in $cache: waiting for it"
    flock 9
    if made=$(find_made); then
        echo "$made"
        exit 0
    fi
fi

started=$SECONDS
step() { printf '\n== Windows Qt %s: %s (%d s)\n' "$qt_version" "$1" $((SECONDS - started)) >&2; }

# ---- Inputs, all before anything is built.
step "sources"
downloads=$cache/downloads
aptdir=$cache/apt
mkdir -p "$downloads" "$aptdir/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/parts"
host_sources >"$aptdir/sources.list"
[ -s "$aptdir/sources.list" ] || die "No Debian mirror in this host's apt sources to fetch Qt's source from"
sed 's/^/  /' "$aptdir/sources.list" >&2
apt_options=(-q -o "Dir::Etc::SourceList=$aptdir/sources.list" -o "Dir::Etc::SourceParts=$aptdir/parts"
    -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache")
apt-get "${apt_options[@]}" update >&2 || die "Cannot read the source lists of the mirror above (apt-get update)"

# fetch_source <source package> <version>: the .dsc's path, after fetching it and its files.
fetch_source()
{
    local dsc=$downloads/$1_${2#*:}.dsc
    if [ ! -f "$dsc.complete" ]; then
        (cd "$downloads" && apt-get "${apt_options[@]}" source --download-only "$1=$2" >&2) || return 1
        touch "$dsc.complete"
    fi
    echo "$dsc"
}
# dsc_files <dsc>: the .dsc and the files it names, each with its sha256.
dsc_files()
{
    local dir
    dir=$(dirname "$1")
    echo "$(basename "$1") sha256 $(sha256sum <"$1" | cut -d' ' -f1)"
    awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $3 " sha256 " $1 }' "$1"
    (cd "$dir" && awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' \
        "$1" | sha256sum --check --quiet >&2) || die "The files of $1 do not match its checksums"
}

qtbase_dsc=$(fetch_source qt6-base "$qt_base_version") \
    || die "Cannot fetch Debian's source of qt6-base $qt_base_version from the mirror above (apt-get source)"
qtbase_files=$(dsc_files "$qtbase_dsc" | paste -sd ';' | sed 's/;/; /g')

qttools_source=
if qttools_dsc=$(fetch_source qt6-tools "$qt_tools_version"); then
    qttools_source=$qttools_from_debian
    qttools_files=$(dsc_files "$qttools_dsc" | paste -sd ';' | sed 's/;/; /g')
else
    given=$(realpath -m "${TIVERON_QTTOOLS_SOURCE:-$root/../shared/windows-qt/sources}")
    [ -f "$given" ] || given=$given/$standin_file
    say "Debian's qt6-tools $qt_tools_version source is not served by the mirror above: taking the stand-in $standin_file"
    [ -f "$given" ] || die "No $standin_file at $given: put qttools at tag $standin_tag (git archive $standin_tag, xz;" \
        "sha256 $standin_sha) there, or name the file or its folder as TIVERON_QTTOOLS_SOURCE"
    [ "$(sha256sum <"$given" | cut -d' ' -f1)" = "$standin_sha" ] \
        || die "$given is not the stand-in named in share/windows/qt/$qt_series/qttools-stand-in (sha256 differs)"
    qttools_source=$qttools_from_standin
    qttools_files="$standin_file sha256 $standin_sha"
fi

for tool in ninja cmake dpkg-source patch "$triplet-strip" "$triplet-gcc-posix"; do
    command -v "$tool" >/dev/null || die "No $tool: scripts/windows.sh installs what is needed"
done

inputs=$(expected_record; echo "$qttools_source")
key=$(sha256sum <<<"$inputs" | cut -c1-12)
result=$cache/$qt_version-$key
work=$result.work
stamps=$work/stamps
mkdir -p "$stamps"
say "Making it in $work (kept, so that an interrupted run goes on from where it stopped)"
done_already() { [ -f "$stamps/$1" ]; }
mark_done() { touch "$stamps/$1"; }

# ---- Sources, patched.
# apply_patches <source tree> <qtbase|qttools>
apply_patches()
{
    local patch
    for patch in "$series_dir/$2"-*.patch; do
        [ -f "$patch" ] || continue
        say "  $(basename "$patch")"
        patch -d "$1" -p1 --forward --batch --quiet <"$patch" >&2 || die "$(basename "$patch") does not apply to $1"
    done
}
if ! done_already qtbase-source; then
    step "unpacking and patching qtbase"
    rm -rf "$work/qtbase-src"
    dpkg-source --no-check -x "$qtbase_dsc" "$work/qtbase-src" >&2
    apply_patches "$work/qtbase-src" qtbase
    mark_done qtbase-source
fi
if ! done_already qttools-source; then
    step "unpacking and patching qttools"
    rm -rf "$work/qttools-src"
    if [ "$qttools_source" = "$qttools_from_debian" ]; then
        dpkg-source --no-check -x "$qttools_dsc" "$work/qttools-src" >&2
    else
        mkdir -p "$work/qttools-src"
        tar -xJf "$given" -C "$work/qttools-src"
        # git archive without --prefix has the tree at the top; with one, a single folder.
        if [ ! -f "$work/qttools-src/CMakeLists.txt" ]; then
            inner=("$work/qttools-src"/*)
            if [ ${#inner[@]} -ne 1 ] || [ ! -f "${inner[0]}/CMakeLists.txt" ]; then
                die "$given holds no qttools tree"
            fi
            mv "$work/qttools-src" "$work/qttools-top"
            mv "$work/qttools-top/$(basename "${inner[0]}")" "$work/qttools-src"
            rmdir "$work/qttools-top"
        fi
    fi
    apply_patches "$work/qttools-src" qttools
    mark_done qttools-source
fi

# ---- qtbase.
install=$work/install
toolchain=$work/mingw-w64-x86_64.cmake
cat >"$toolchain" <<EOF
# Debian's mingw-w64 with posix threads, for 64-bit Windows (written by scripts/windows-qt.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
if ! done_already qtbase-configure; then
    step "configuring qtbase"
    rm -rf "$work/qtbase-build"
    nice -n 19 cmake -G Ninja -S "$work/qtbase-src" -B "$work/qtbase-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DCMAKE_INSTALL_PREFIX="$install" "${QTBASE_OPTIONS[@]}" >"$work/qtbase-configure.log" 2>&1 \
        || die "Configuring qtbase failed: $work/qtbase-configure.log"
    mark_done qtbase-configure
fi
if ! done_already qtbase-install; then
    step "building qtbase (15 minutes on 2 idle cores, up to an hour on busy ones; interrupt and run again to go on)"
    nice -n 19 ninja -C "$work/qtbase-build" >&2 || die "Building qtbase failed (above)"
    rm -rf "$install"
    nice -n 19 cmake --install "$work/qtbase-build" >"$work/qtbase-install.log" 2>&1 \
        || die "Installing qtbase failed: $work/qtbase-install.log"
    mark_done qtbase-install
fi

# ---- UiTools from qttools.
if ! done_already qttools-install; then
    step "configuring and building UiTools (about a minute)"
    rm -rf "$work/qttools-build"
    nice -n 19 cmake -G Ninja -S "$work/qttools-src" -B "$work/qttools-build" \
        -DCMAKE_TOOLCHAIN_FILE="$install/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DCMAKE_INSTALL_PREFIX="$install" "${QTTOOLS_OPTIONS[@]}" >"$work/qttools-configure.log" 2>&1 \
        || die "Configuring qttools failed: $work/qttools-configure.log"
    nice -n 19 ninja -C "$work/qttools-build" UiTools >&2 || die "Building UiTools failed (above)"
    nice -n 19 ninja -C "$work/qttools-build" >&2 || die "Building qttools failed (above)"
    nice -n 19 cmake --install "$work/qttools-build" >"$work/qttools-install.log" 2>&1 \
        || die "Installing qttools failed: $work/qttools-install.log"
    mark_done qttools-install
fi

# ---- The result: what the program and its tests use, stripped, with its record.
step "trimming, stripping and recording"
stage=$result.stage
rm -rf "$stage"
cp -a "$install" "$stage"
make_sdk "$stage" "$toolchain"
mkdir -p "$stage/translations" "$stage/patches"
cp "$qm" "$stage/translations/"
cp "$series_dir"/qt*.patch "$stage/patches/" 2>/dev/null || true
{
    echo "# The Windows Qt of Tiveron, made by scripts/windows-qt.sh: every input, with its checksum."
    echo "$inputs"
    echo "qtbase-source-files: $qtbase_files"
    echo "qttools-source-files: $qttools_files"
    echo "made: $(date -u +%Y-%m-%d)"
} >"$stage/$record_name"
rm -rf "$result"
mv "$stage" "$result"
step "done"
say "Windows Qt $qt_version made: $result"
echo "$result"
