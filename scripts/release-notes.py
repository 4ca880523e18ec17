#!/usr/bin/env python3
"""The release notes of the version whose files are in a release folder (scripts/release.sh).

    python3 scripts/release-notes.py <release folder> <version> <release date> <commit>

What is new comes from the newest release in the AppStream metadata
(share/linux/tiveron.metainfo.xml.in), the one text that software centres also show; then the
commit the files were made from and what each file is. Markdown, on stdout.
"""
import datetime
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
TOP = pathlib.Path(__file__).resolve().parent.parent

# What each file in the folder is, by its name; the first that matches.
KINDS = [
    (r"^tiveron-[0-9.]+\.tar\.xz$", "the source, as `git archive` of the commit"),
    (r"-dbgsym_.*\.deb$", "the Debian package's debug symbols"),
    (r"\.deb$", "the Debian package"),
    (r"\.dsc$", "the Debian source package's description"),
    (r"^tiveron_.*\.tar\.xz$", "the Debian source package"),
    (r"-win64\.zip$", "the Windows program, a folder to unpack and run"),
    (r"-win64-setup\.exe$", "the Windows installer (per user, without administrator rights)"),
]


def kind_of(name):
    return next((what for pattern, what in KINDS if re.search(pattern, name)), None)


def debian_release(name):
    match = re.search(r"\+deb([0-9]+)u[0-9]+", name)
    return f" for Debian {match.group(1)}" if match else ""


def paragraphs(release, lang):
    description = release.find("description")
    if description is None:
        return []
    return [
        " ".join("".join(p.itertext()).split())
        for p in description.findall("p")
        if p.get(XML_LANG) == lang
    ]


def main():
    folder, version, date, commit = sys.argv[1:5]
    metainfo = ElementTree.parse(TOP / "share/linux/tiveron.metainfo.xml.in")
    release = metainfo.find("releases/release")
    if release is None or release.get("version") not in ("@PROJECT_VERSION@", version):
        sys.exit(f"The newest release in the AppStream metadata is not {version}")
    english, russian = paragraphs(release, None), paragraphs(release, "ru")
    if not english:
        sys.exit(f"The AppStream metadata says nothing of what is new in {version}")

    stamp = int(subprocess.run(["git", "-C", str(TOP), "log", "-1", "--format=%ct", commit],
                               check=True, capture_output=True, text=True).stdout)
    made = datetime.datetime.fromtimestamp(stamp, datetime.timezone.utc)
    print(f"# Тиверон {version} ({date})\n")
    for text in english + russian:
        print(text + "\n")
    print(f"Made from commit `{commit}` (tag `v{version}`) of {made:%Y-%m-%d %H:%M:%S} UTC: the source")
    print(f"and the Windows files carry that date (`SOURCE_DATE_EPOCH={stamp}`), the Debian packages")
    print("the date of their changelog's entry.\n")
    print("## Files\n")
    for path in sorted(pathlib.Path(folder).iterdir()):
        what = kind_of(path.name)
        if what and not path.name.startswith("."):
            print(f"- `{path.name}`: {what}{debian_release(path.name)}")
    print("\n`records/` holds each Debian build's `.buildinfo` (what it was built with, package by package)")
    print("and `.changes`, with a `SHA256SUMS` of their own: they differ from build to build by Debian's")
    print("design (the build's date), where the files above are the same bytes.")
    print("\n`SHA256SUMS` holds their checksums (`sha256sum --check SHA256SUMS`), and `SHA256SUMS.asc`,")
    print("where there is one, the maintainer's signature of it (`gpg --verify SHA256SUMS.asc`). How to")
    print("make any of these files again and get the same checksum: `doc/releasing.md` in the source.")


if __name__ == "__main__":
    main()
