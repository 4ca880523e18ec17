# shellcheck shell=bash
# SOURCE_DATE_EPOCH, the one date a build writes into what it makes (resource times, the Windows
# files' PE header times, the packages' file times), exported: as given; else in a source tarball
# the commit's date that git archive wrote into share/source-date; else that of the commit checked
# out. Sourced from the top of the tree by the scripts that make the release's files.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(cat share/source-date 2>/dev/null) || true
    [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || true
fi
if ! [[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]]; then
    echo "No date for the build: neither a git checkout nor a source tarball; set SOURCE_DATE_EPOCH (seconds since 1970)" >&2
    exit 1
fi
export SOURCE_DATE_EPOCH
