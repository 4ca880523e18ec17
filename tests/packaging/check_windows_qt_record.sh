#!/usr/bin/env bash
# When a Windows Qt's record counts as what scripts/windows-qt.sh makes on this host
# (record_differences in scripts/windows-qt-record.sh): scripts/windows.sh builds with a ready Qt
# only then, and otherwise makes its own. A table of records against one expectation.
#   usage: check_windows_qt_record.sh <source dir>
set -euo pipefail
source "$1/scripts/windows-qt-record.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/expected" <<'END'
qt-version: 6.4.2
host: debian 12 amd64
qtbase-source: Debian qt6-base 6.4.2+dfsg-10
translations: Debian qt6-translations-l10n 6.4.2-1 qtbase_ru.qm sha256 3da6
patch: qtbase-fixes.patch sha256 f23a
patch: qttools-network.patch sha256 44e1
qtbase-configure: -DFEATURE_network=OFF -DFEATURE_sql=OFF
END
debian="qttools-source: Debian qt6-tools 6.4.2~rc1-2"
standin="qttools-source: stand-in qttools-v6.4.2.tar.xz (qttools tag v6.4.2, commit 2ddb) sha256 e123"
{
    echo "# made by scripts/windows-qt.sh"
    cat "$work/expected"
    echo "$standin"
    echo "qtbase-source-files: qt6-base_6.4.2+dfsg-10.dsc sha256 aaaa"
    echo "made: 2026-12-15"
} >"$work/made"

# name | sed -n script turning the made record into the one checked | the one field found to
# differ, nothing when it matches, * when every field differs
cases=(
    "the record as made|p|"
    "qttools from Debian's source instead of the stand-in|s/^qttools-source: .*/$debian/p; /^qttools-source/!p|"
    "other fetched files and another date|s/aaaa/bbbb/; s/^made: .*/made: 2030-01-01/; p|"
    "lines in another order|1!G; h; \$p|"
    "another Debian revision of qtbase|s/6.4.2+dfsg-10\$/6.4.2+dfsg-11/; p|qtbase-source"
    "another Debian release|s/^host: debian 12/host: debian 13/; p|host"
    "another Qt version|s/^qt-version: .*/qt-version: 6.8.2/; p|qt-version"
    "a changed patch|s/sha256 f23a/sha256 0000/; p|patch"
    "a patch missing|/^patch: qttools/!p|patch"
    "a patch more|p; /^patch: qttools/s/qttools-network/qttools-more/p|patch"
    "another configure option|s/-DFEATURE_sql=OFF/-DFEATURE_sql=ON/; p|qtbase-configure"
    "a stand-in of another checksum|s/sha256 e123/sha256 9999/; p|qttools-source"
    "no qttools source|/^qttools-source/!p|qttools-source"
    "an input this script does not use|p; \$s/.*/qtsvg-source: Debian qt6-svg 6.4.2-1/p|qtsvg-source"
    "an empty record|d|*"
)
failures=0
for case in "${cases[@]}"; do
    IFS='|' read -r name script field <<<"$case"
    sed -n "$script" "$work/made" >"$work/record"
    rc=0
    output=$(record_differences "$work/expected" "$work/record" "$debian" "$standin") || rc=$?
    if [ -z "$field" ]; then
        if [ $rc -ne 0 ] || [ -n "$output" ]; then
            echo "FAIL: $name: counted as different (rc $rc): $output" >&2
            failures=$((failures + 1))
        fi
    elif [ "$field" = "*" ]; then
        if [ $rc -eq 0 ] || [ "$(wc -l <<<"$output")" -ne 7 ]; then
            echo "FAIL: $name: not every field counted as different (rc $rc): $output" >&2
            failures=$((failures + 1))
        fi
    elif [ $rc -eq 0 ] || ! grep -q "^$field: " <<<"$output" || grep -qv "^$field: " <<<"$output"; then
        echo "FAIL: $name: not counted as a different $field alone (rc $rc): $output" >&2
        failures=$((failures + 1))
    fi
done

# A record from before the lines that scripts/windows-qt.sh has added since (only_added_lines):
# taken in CI only when those lines alone are missing, and nothing else differs.
{
    cat "$work/expected"
    echo "binutils: GNU ld (GNU Binutils) 2.40; Debian binutils-mingw-w64-x86-64 2.40-2+10.4"
    echo "toolchain: cmake/windows/mingw-w64-toolchain.cmake sha256 8ce8"
    echo "compile-flags: -ffile-prefix-map=<work folder>/="
    echo "trimming: scripts/windows-qt-trim.sh sha256 d981"
} >"$work/expected-now"
# name | sed -n script turning the made record into the one checked | taken: yes or no
older=(
    "a record from before, as made|p|yes"
    "a record from before, of another qtbase revision|s/6.4.2+dfsg-10\$/6.4.2+dfsg-11/; p|no"
    "a record naming another binutils|p; \$s/.*/binutils: GNU ld (GNU Binutils) 2.41; Debian binutils-mingw-w64-x86-64 2.41-1/p|no"
    "a record from before, without a patch|/^patch: qttools/!p|no"
)
for case in "${older[@]}"; do
    IFS='|' read -r name script taken <<<"$case"
    sed -n "$script" "$work/made" >"$work/record"
    output=$(record_differences "$work/expected-now" "$work/record" "$debian" "$standin") || true
    judged=no
    [ -z "$output" ] || ! only_added_lines "$output" || judged=yes
    if [ "$judged" != "$taken" ]; then
        echo "FAIL: $name: taken as a record from before: $judged, expected $taken: $output" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] || exit 1
echo "$((${#cases[@]} + ${#older[@]})) records judged as expected"
