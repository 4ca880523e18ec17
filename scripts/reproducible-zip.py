#!/usr/bin/env python3
"""Rewrites a zip so that its bytes depend on its files alone:
    python3 scripts/reproducible-zip.py <zip> <seconds since 1970, UTC>
The entries in name order (cpack takes them in the order the file system lists the folder, which
differs between machines), every time the given one as UTC (a zip's own times are local times
without a zone, and cpack writes the builder's), the modes as built but without the builder's
umask (write for the owner alone), and none of the extra fields that carry owners and
further times. The contents stay as they are, compressed again at one fixed level."""

import sys
import time
import zipfile


def rewrite(path, epoch):
    # A zip's times are even seconds from 1980 on.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(path) as source:
        entries = [(info, b"" if info.is_dir() else source.read(info)) for info in source.infolist()]
    entries.sort(key=lambda entry: entry[0].filename)
    with zipfile.ZipFile(path, "w") as target:
        for old, data in entries:
            info = zipfile.ZipInfo(old.filename, date_time=stamp)
            info.create_system = 3
            # The builder's umask taken out: write for the owner alone, as built otherwise.
            built = old.external_attr >> 16 & 0o777 or (0o755 if old.is_dir() else 0o644)
            mode = (0o40000 if old.is_dir() else 0o100000) | (built & 0o755) | 0o200
            info.external_attr = mode << 16 | (0x10 if old.is_dir() else 0)
            info.compress_type = zipfile.ZIP_STORED if old.is_dir() else zipfile.ZIP_DEFLATED
            target.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: reproducible-zip.py <zip> <seconds since 1970, UTC>")
    rewrite(sys.argv[1], int(sys.argv[2]))
