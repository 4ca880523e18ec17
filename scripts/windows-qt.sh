#!/usr/bin/env bash
# Makes the Windows build of Qt that the Windows program is cross-built against, from Debian's
# source of the host's own Qt, so that its moc, rcc and uic (the host's, which build the program)
# match it:
#   bash scripts/windows-qt.sh                  makes it (once) and prints its folder last
#   bash scripts/windows-qt.sh --choose <dir>   decides which Windows Qt the program is built with
#                                               (below) and prints its folder last; a tarball is
#                                               unpacked into <dir>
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
# - qtbase_ru.qm from the installed qt6-translations-l10n;
# - the compiler and binutils, cmake/windows/mingw-w64-toolchain.cmake (the program's toolchain
#   file too), the configure options and compiler flags below, and what scripts/windows-qt-trim.sh
#   leaves of the installed Qt.
# The same inputs give the same files, wherever and whenever they are made: the compiler maps the
# work folder out of the file names it writes (-ffile-prefix-map), and SOURCE_DATE_EPOCH, the date
# of qt6-base's debian/changelog, is the only date the build writes (rcc's resource times, the DLLs'
# PE header times, gzip headers). The record holds no date and no path of the machine.
# The result is kept in TIVERON_WINDOWS_QT_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/tiveron/
# windows-qt), in <Qt version>-<hash of the inputs>/, with windows-qt-record.txt naming every
# input (the Windows package's licences/Qt.txt is written from it) and the patches applied. The
# work (sources, build trees) is in <that>.work/ beside it: an interrupted run goes on from where
# it stopped; delete the .work folder once the Qt is made, if the space is wanted.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
# The files' modes are not the builder's.
umask 022

cache=${TIVERON_WINDOWS_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tiveron/windows-qt}
triplet=x86_64-w64-mingw32
host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake
record_name=windows-qt-record.txt

toolchain=$root/cmake/windows/mingw-w64-toolchain.cmake
trimming=$root/scripts/windows-qt-trim.sh
# The compiler flags, the same for qtbase and qttools: the compiler writes the work folder's files
# by their names inside it (the record has the placeholder, not the machine's folder).
COMPILE_FLAGS='-ffile-prefix-map=<work folder>/='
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
source scripts/windows-qt-trim.sh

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
    echo "binutils: $("$triplet-ld" --version | head -n 1); Debian binutils-mingw-w64-x86-64 $(installed_field binutils-mingw-w64-x86-64 Version)"
    echo "cmake: $(cmake --version | head -n 1)"
    echo "toolchain: cmake/windows/mingw-w64-toolchain.cmake sha256 $(sha256sum <"$toolchain" | cut -d' ' -f1)"
    echo "compile-flags: $COMPILE_FLAGS"
    echo "trimming: scripts/windows-qt-trim.sh sha256 $(sha256sum <"$trimming" | cut -d' ' -f1)"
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

# differences <Windows Qt folder>: what its record names otherwise than this host makes, one a
# line; exit 1 when anything differs (or there is no record).
differences()
{
    if [ ! -f "$1/$record_name" ]; then
        echo "no $record_name: nothing says what it was made from"
        return 1
    fi
    expected_record | record_differences /dev/stdin "$1/$record_name" "$qttools_from_debian" "$qttools_from_standin"
}

# unpacked <tarball> <folder>: prints the Windows Qt unpacked from the tarball, checked against the
# SHA256SUMS beside it, into the folder (once for a tarball).
unpacked()
{
    local tarball=$1 into=$2 sums stamp
    sums=$(dirname "$tarball")/SHA256SUMS
    if [ -f "$sums" ]; then
        (cd "$(dirname "$tarball")" && grep " $(basename "$tarball")\$" SHA256SUMS | sha256sum --check --quiet) \
            || die "$tarball does not match its checksum in $sums"
    fi
    stamp=$(sha256sum <"$tarball" | cut -d' ' -f1)
    if [ "$(cat "$into/stamp" 2>/dev/null)" != "$stamp" ]; then
        rm -rf "$into"
        mkdir -p "$into"
        tar -xJf "$tarball" -C "$into"
        echo "$stamp" >"$into/stamp"
    fi
    realpath "$into/$(basename "$tarball" .tar.xz)"
}

# choose <folder to unpack into>: the one place that decides which Windows Qt the program is built
# with, saying which and why on stderr, its folder on stdout. In this order:
# 1. TIVERON_WINDOWS_QT: a tarball, the folder holding this host's, or an unpacked Windows Qt;
#    refused (the run stops) unless its record is what this host makes;
# 2. the tarball for this host's Qt version in ../shared/windows-qt beside the repository, if its
#    record is what this host makes (else the differences are named and it is passed over);
# 3. one that this script made here before for this host;
# 4. else one is made now.
choose()
{
    local into=$1 given folder found shared tarball
    tarball_name=qt6-$qt_version-win64-mingw.tar.xz
    if [ -n "${TIVERON_WINDOWS_QT:-}" ]; then
        given=$TIVERON_WINDOWS_QT
        if [ -f "$given/bin/Qt6Core.dll" ]; then
            folder=$(realpath "$given")
        elif [ -d "$given" ]; then
            [ -f "$given/$tarball_name" ] || die "TIVERON_WINDOWS_QT=$given holds no $tarball_name, the Windows Qt for this host's Qt $qt_version"
            folder=$(unpacked "$given/$tarball_name" "$into")
        elif [ -f "$given" ]; then
            folder=$(unpacked "$given" "$into")
        else
            die "TIVERON_WINDOWS_QT=$given: no such file or folder"
        fi
        found=$(differences "$folder") \
            || die "Not building with the Windows Qt that TIVERON_WINDOWS_QT names, $folder: it is not what this host makes:" \
                "  ${found//$'\n'/$'\n'  }"
        say "Windows Qt: $folder, named by TIVERON_WINDOWS_QT (its record is what this host makes)"
        echo "$folder"
        return
    fi
    shared=$root/../shared/windows-qt
    if [ -f "$shared/$tarball_name" ]; then
        folder=$(unpacked "$shared/$tarball_name" "$into")
        if found=$(differences "$folder"); then
            say "Windows Qt: $(realpath "$shared/$tarball_name"), the ready one for this host (its record is what this host makes)"
            echo "$folder"
            return
        fi
        if [ "${CI:-}" = true ] && only_added_lines "$found"; then
            say "Windows Qt: $(realpath "$shared/$tarball_name"), made before its record named $(grep -oE "^($TRANSITION_KEYS)" <<<"$found" | paste -sd ' '); taken in CI until ../shared/windows-qt holds one made by this script"
            echo "$folder"
            return
        fi
        say "Not taking $(realpath "$shared/$tarball_name"): it is not what this host makes:"
        say "  ${found//$'\n'/$'\n'  }"
    elif [ -d "$shared" ]; then
        say "No $tarball_name in $(realpath "$shared") (the Windows Qt for this host's Qt $qt_version)"
    fi
    if folder=$(find_made); then
        say "Windows Qt: $folder, made here before for this host"
        echo "$folder"
        return
    fi
    say "Making the Windows Qt from Debian's source of the host's Qt $qt_version: once for this host, some"
    say "15 minutes on 2 idle cores, up to an hour on busy ones; interrupted, the next run goes on"
    say "from where it stopped."
    bash "$root/scripts/windows-qt.sh" | tail -n 1
}

case ${1:-} in
--choose)
    [ -n "${2:-}" ] || die "usage: $0 --choose <folder to unpack a tarball into>"
    choose "$2"
    exit
    ;;
--check)
    [ -f "${2:-}" ] || die "usage: $0 --check <record file>"
    expected_record | record_differences /dev/stdin "$2" "$qttools_from_debian" "$qttools_from_standin"
    exit
    ;;
"") ;;
*) die "usage: $0 [--choose <folder> | --check <record file>]" ;;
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
# The only date the build writes: that of the qtbase source (its last changelog entry).
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qtbase-src/debian/changelog" -S Timestamp 2>/dev/null) \
    || die "Cannot read the date of $work/qtbase-src/debian/changelog"
export SOURCE_DATE_EPOCH
# COMPILE_FLAGS, with the work folder where it says so.
flags=${COMPILE_FLAGS//<work folder>/$work}
if ! done_already qtbase-configure; then
    step "configuring qtbase"
    rm -rf "$work/qtbase-build"
    nice -n 19 cmake -G Ninja -S "$work/qtbase-src" -B "$work/qtbase-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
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
    # qtbase inside the build folder (hard links, or a copy on another file system), where CMake
    # names its files by relative paths: ld orders a DLL's imports by the paths of the import
    # libraries (it sorts .idata by archive name; binutils 2.40), so Qt6UiTools.dll's import
    # table would depend on where the work folder is, and Qt's CMake files resolve symbolic links.
    # It can go once two builds in folders on either side of /usr in name order give the same
    # Qt6UiTools.dll without it.
    mkdir -p "$work/qttools-build"
    cp -al "$install" "$work/qttools-build/qtbase" 2>/dev/null || cp -a "$install" "$work/qttools-build/qtbase"
    nice -n 19 cmake -G Ninja -S "$work/qttools-src" -B "$work/qttools-build" \
        -DCMAKE_TOOLCHAIN_FILE="$work/qttools-build/qtbase/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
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
} >"$stage/$record_name"
rm -rf "$result"
mv "$stage" "$result"
step "done"
say "Windows Qt $qt_version made: $result"
echo "$result"
