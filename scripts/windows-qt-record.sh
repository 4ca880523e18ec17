# shellcheck shell=bash
# The record of a Windows Qt made by scripts/windows-qt.sh (windows-qt-record.txt in its folder):
# lines "<what>: <value>". Sourced by scripts/windows-qt.sh and its test.

# record_differences <expected> <record> <qttools line> <other qttools line>: prints, one a line,
# what the record names otherwise than the expected one (the inputs this host would use), and
# returns 1 if anything differs. The lines naming the fetched files and the date are not compared
# (the versions decide them), nor the order of the lines; "qttools-source" may be either of the two given lines (Debian's
# qt6-tools source, or the stand-in for it).
record_differences()
{
    awk -v alt1="$3" -v alt2="$4" '
        FNR == 1 { file++ }
        /^#/ || !/^[a-z0-9-]+: / { next }
        {
            k = substr($0, 1, index($0, ":") - 1)
            if (k ~ /-files$/ || k == "made") next
            if (file == 1) { want[k] = want[k] $0 "\n"; order[++n] = k }
            else { have[k] = have[k] $0 "\n"; if (!(k in want)) extra[k] = 1 }
        }
        function show(text) { sub(/\n$/, "", text); gsub(/\n/, " | ", text); return text == "" ? "(nothing)" : text }
        END {
            bad = 0
            for (i = 1; i <= n; i++) {
                k = order[i]
                if (seen[k]++) continue
                if (have[k] != want[k]) {
                    print k ": this host makes \"" show(want[k]) "\", the record names \"" show(have[k]) "\""
                    bad = 1
                }
            }
            if (have["qttools-source"] != alt1 "\n" && have["qttools-source"] != alt2 "\n") {
                print "qttools-source: this host makes \"" alt1 "\" or \"" alt2 "\", the record names \"" show(have["qttools-source"]) "\""
                bad = 1
            }
            for (k in extra) {
                if (k == "qttools-source") continue
                print k ": not made here, the record names \"" show(have[k]) "\""
                bad = 1
            }
            exit bad
        }' <(LC_ALL=C sort "$1") <(LC_ALL=C sort "$2")
}

# The record lines scripts/windows-qt.sh has named since the ready builds in ../shared/windows-qt were made
# (the compiler flags, binutils, the toolchain file and the trimming); a record lacking only these
# is of a Qt made from the same sources and options by the script before it kept paths and dates
# out of what it makes. CI takes such a Qt from ../shared/windows-qt, as making one for each host
# on two cores would not fit in its time; once ../shared holds builds of this script, this goes.
TRANSITION_KEYS='binutils|toolchain|compile-flags|trimming'
# only_added_lines <record_differences' output>: whether it names nothing but those lines, missing.
only_added_lines()
{
    ! grep -qvE "^($TRANSITION_KEYS): this host makes \".*\", the record names \"\(nothing\)\"\$" <<<"$1"
}
