#!/usr/bin/env bash
# Checks that every relative link and picture in the project's Markdown files leads somewhere: the
# file or folder exists and, for a link to a heading (`file.md#heading`, `#heading`), the heading
# is there. Then that the files, units, build targets and tests the pages name in code exist
# (scripts/check-doc-names.py says how). Lists what does not. CI runs this beside the format
# check, before building.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export LC_ALL=C.UTF-8
source scripts/packages.sh
install_packages git python3

# The anchors of a Markdown file's headings as they are linked to: lower case, punctuation
# dropped, spaces as hyphens; lines of fenced code are no headings.
anchors_of()
{
    awk '/^```/ { fenced = !fenced; next } !fenced && /^#+ / { print }' "$1" |
        sed -E 's/^#+ +//; s/ +#*$//; s/.*/\L&/; s/[^[:alnum:] _-]//g; s/ /-/g'
}

# A list that cannot be made (no git, or not a git checkout) is a failure, not "0 files".
listing=$(git ls-files '*.md') || { echo "Cannot list the Markdown files with git" >&2; exit 1; }
mapfile -t documents <<<"$listing"
if [ -z "$listing" ]; then
    echo "git lists no Markdown files: nothing to check" >&2
    exit 1
fi
broken=()
checked=0
for document in "${documents[@]}"; do
    folder=$(dirname "$document")
    # Inline links and pictures, ](target) or ](target "title"), outside fenced code.
    mapfile -t targets < <(
        awk '/^```/ { fenced = !fenced; next } !fenced { print }' "$document" |
            grep -oE '\]\([^) ]+' | sed -E 's/^\]\(//; s/^<//; s/>$//' || true
    )
    for target in "${targets[@]}"; do
        # Addresses on the web are not ours to check.
        [[ $target =~ ^[a-zA-Z][a-zA-Z0-9+.-]*: ]] && continue
        checked=$((checked + 1))
        path=${target%%#*}
        anchor=
        [[ $target == *#* ]] && anchor=${target#*#}
        file=$document
        if [ -n "$path" ]; then
            file=$folder/$path
            if [ ! -e "$file" ]; then
                broken+=("$document: $target (no $file)")
                continue
            fi
        fi
        if [ -n "$anchor" ] && [[ $file == *.md ]] && ! anchors_of "$file" | grep -qxF -- "$anchor"; then
            broken+=("$document: $target (no heading #$anchor in $file)")
        fi
    done
done
status=0
if [ ${#broken[@]} -gt 0 ]; then
    echo "Links that lead nowhere:" >&2
    printf '  %s\n' "${broken[@]}" >&2
    status=1
else
    echo "${checked} links in ${#documents[@]} Markdown files lead somewhere"
fi
python3 scripts/check-doc-names.py || status=1
exit "$status"
