#!/usr/bin/env python3
"""Checks that the names of the project's own files, units, build targets and tests that the pages
mention in code (`...` in README.md and doc/*.md, and their indented and fenced code) exist, and
lists, with page and line, each that does not. A new file counts once git tracks it (git add). Run by scripts/check-docs.sh.

What is checked, and how:
- a path (a word with a slash) that starts with one of the tree's top folders or files
  (`scripts/test.sh`, `tests/system`, `src/app/`) is a file or folder that git tracks; any
  other relative path (`include/form.h`, `layouts/TFRMABOUT.ui.in`) is the end of one. Paths
  in the ignored build tree (`build/dev`), outside the tree (`/usr/local`, `../shared`) and with
  a placeholder in them (`<version>`, `...`, `$`) are not ours to check;
- a file name without a folder, of a kind the sources and packages are made of (`text_fit.cpp`,
  `generate-icons.sh`, `LICENSE.txt`), is the name of a tracked file, of a tracked template of it
  (`name.in`) or of a file the build writes, named in its CMake code (`layout-facts.json`);
- a name in code alone that is snake_case, lower case with at least one underscore (`text_fit`,
  `tst_heldkeys`, `desktop_under_wayland`, `tiveron_app_facts`), is the stem of a file under
  src/, tests/ or bench/, a CMake target or a CTest test; a `ctest -R` pattern that is a plain
  name is a CTest test. Other projects' programs with such names are listed in OUTSIDE_NAMES,
  and Wayland protocols (`xdg_dialog_v1`: a name ending in a version) are not ours;
- in the manual page, share/linux/tiveron.1.in, paths of the tree as above;
- a size a page gives in lines of C++ for a folder (LINE_COUNTS) is within a tenth of what
  `wc -l` counts in its tracked .cpp and .h files.
Names of functions, classes, variables and packages are not checked: nothing tells them apart
mechanically from words of the text.
"""

import os
import re
import subprocess
import sys

# Programs and files of other projects that the pages name and that look like ours.
OUTSIDE_NAMES = {"kwin_wayland"}
WAYLAND_PROTOCOL = re.compile(r"[a-z0-9_]+_v[0-9]+")

# Kinds of file the tree, its build and its packages are made of: a bare name ending so is ours.
SOURCE_ENDINGS = (".cpp", ".h", ".py", ".sh", ".cmake", ".ui", ".in", ".json", ".supp", ".patch", ".txt")

# Pages that give a folder's size in lines: the page, the sentence's pattern, the folder.
LINE_COUNTS = [("doc/code-guide.md", re.compile(r"About ([0-9,]+) lines of C\+\+"), "src/forms/")]

SNAKE_CASE = re.compile(r"[a-z][a-z0-9]*(?:_[a-z0-9]+)+")
PATH_WORD = re.compile(r"[A-Za-z0-9_.+-]*/[A-Za-z0-9_./+-]*")
FILE_WORD = re.compile(r"[A-Za-z0-9_+-][A-Za-z0-9_.+-]*\.[A-Za-z0-9]+")
PLACEHOLDER = re.compile(r"[<>…$*%\\:]|\.\.\.")


def git_lines(*args):
    try:
        output = subprocess.run(["git", *args], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"Cannot list the project's files with git: {error}")
    return [line for line in output.splitlines() if line]


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


class Tree:
    """What the pages may name: tracked files and folders, file stems, CMake targets and tests."""

    def __init__(self):
        self.files = set(git_lines("ls-files"))
        if not self.files:
            sys.exit("git lists no files: nothing to check against")
        self.folders = {os.path.dirname(f) for f in self.files}
        for folder in list(self.folders):
            while folder:
                folder = os.path.dirname(folder)
                self.folders.add(folder)
        self.top = {path.split("/", 1)[0] for path in self.files}
        self.basenames = {os.path.basename(f) for f in self.files}
        self.stems = {os.path.basename(f).split(".", 1)[0] for f in self.files
                      if f.startswith(("src/", "tests/", "bench/"))}
        cmake = "\n".join(read(f) for f in sorted(self.files)
                          if os.path.basename(f) == "CMakeLists.txt" or f.endswith(".cmake"))
        self.cmake = cmake
        self.tests = set(re.findall(r"\badd_test\(\s*NAME\s+([A-Za-z0-9_-]+)(?=\s)", cmake))
        self.tests |= set(re.findall(r"\btiveron_add_test\(\s*([A-Za-z0-9_-]+)(?=\s)", cmake))
        self.targets = set(re.findall(
            r"\b(?:qt_)?add_(?:executable|library|custom_target)\(\s*([A-Za-z0-9_-]+)(?=\s|\))", cmake))

    @staticmethod
    def is_ignored(path):
        # By the ignore rules alone: the build tree need not exist.
        return subprocess.run(["git", "check-ignore", "-q", "--no-index", path],
                              capture_output=True, check=False).returncode == 0

    def has_path(self, path):
        path = path.rstrip("/")
        if path.startswith("./"):
            path = path[2:]
        return path in self.files or path in self.folders

    def ends_a_path(self, path):
        tail = "/" + path.rstrip("/")
        return any(f.endswith(tail) for f in self.files) or any(d.endswith(tail) for d in self.folders)

    def path_problem(self, word):
        """Why a path word names nothing of the tree, or None."""
        word = word.rstrip(".,;)")
        if not word or word.startswith(("/", "~", "../")) or PLACEHOLDER.search(word) or "//" in word:
            return None
        top = word.split("/", 1)[0]
        if top in self.top:
            return None if self.has_path(word) else "no such file or folder in the tree"
        if self.is_ignored(word):
            return None
        return None if self.ends_a_path(word) else "no file or folder of the tree ends so"

    def file_problem(self, word):
        if not word.endswith(SOURCE_ENDINGS) or PLACEHOLDER.search(word):
            return None
        if word in self.basenames or word + ".in" in self.basenames:
            return None
        if re.search(r"(?<![A-Za-z0-9_.-])" + re.escape(word) + r"(?![A-Za-z0-9_-])", self.cmake):
            return None
        return "no file of that name in the tree, nor one the build writes"

    def name_problem(self, name):
        if name in self.stems or name in self.targets or name in self.tests or name in OUTSIDE_NAMES \
                or WAYLAND_PROTOCOL.fullmatch(name):
            return None
        return "neither a file under src/, tests/ or bench/, nor a CMake target or test"

    def test_problem(self, name):
        return None if name in self.tests else "no CTest test of that name"


def code_of_markdown(text):
    """(line number, code, whole) for each piece of code on a page: inline code spans (whole: the
    span is all of it) and the lines of fenced and indented code blocks."""
    pieces = []
    fenced = False
    previous_blank = True
    in_block = False
    prose = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
            prose.append((number, ""))
            continue
        indented = line.startswith(("    ", "\t")) and (previous_blank or in_block)
        if fenced or indented:
            pieces.append((number, line, False))
            in_block = indented
            prose.append((number, ""))
        else:
            in_block = False
            prose.append((number, line))
        previous_blank = not line.strip()
    # Inline code may run onto the next line: find the spans in the prose joined up.
    starts = []
    joined = ""
    for number, line in prose:
        starts.append((len(joined), number))
        joined += line + "\n"
    for match in re.finditer(r"`([^`]+)`", joined):
        offset = match.start()
        number = max(n for start, n in starts if start <= offset)
        pieces.append((number, match.group(1).replace("\n", " "), True))
    return pieces


def check_page(tree, page, missing):
    text = read(page)
    for number, code, whole in code_of_markdown(text):
        words = code.split()
        found = []
        if whole and SNAKE_CASE.fullmatch(code.strip()):
            found.append((code.strip(), tree.name_problem(code.strip())))
        for index, word in enumerate(words):
            bare = word.strip("\"'()[],;")
            if "/" in bare and PATH_WORD.fullmatch(bare):
                found.append((bare, tree.path_problem(bare)))
            elif FILE_WORD.fullmatch(bare):
                found.append((bare, tree.file_problem(bare)))
            if word == "-R" and index + 1 < len(words):
                pattern = words[index + 1].strip("\"'").lstrip("^").rstrip("$")
                if re.fullmatch(r"[A-Za-z0-9_-]+", pattern):
                    found.append((pattern, tree.test_problem(pattern)))
        for name, problem in found:
            if problem:
                missing.append((page, number, f"{name}: {problem}"))


def check_manual(tree, page, missing):
    for number, line in enumerate(read(page).splitlines(), 1):
        for word in re.findall(r"[A-Za-z0-9_.+-]+(?:/[A-Za-z0-9_.+-]+)+/?", line):
            if word.split("/", 1)[0] in tree.top and not tree.has_path(word):
                missing.append((page, number, f"{word}: no such file or folder in the tree"))


def check_line_counts(tree, missing):
    for page, pattern, folder in LINE_COUNTS:
        sources = [f for f in tree.files if f.startswith(folder) and f.endswith((".cpp", ".h"))]
        lines = sum(read(f).count("\n") for f in sources)
        for number, line in enumerate(read(page).splitlines(), 1):
            match = pattern.search(line)
            if match and abs(int(match.group(1).replace(",", "")) - lines) > lines / 10:
                missing.append((page, number, f"{match.group(0)}: {folder} has {lines:,} lines"))


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
    tree = Tree()
    pages = ["README.md"] + sorted(f for f in tree.files if re.fullmatch(r"doc/[^/]+\.md", f))
    manuals = sorted(f for f in tree.files if re.fullmatch(r"share/linux/[^/]+\.1\.in", f))
    missing = []
    for page in pages:
        check_page(tree, page, missing)
    for page in manuals:
        check_manual(tree, page, missing)
    check_line_counts(tree, missing)
    if missing:
        print("Names in the pages that the tree does not have:", file=sys.stderr)
        for page, number, problem in sorted(missing):
            print(f"  {page}:{number}: {problem}", file=sys.stderr)
        return 1
    print(f"The names of files, units, targets and tests in {len(pages) + len(manuals)} pages exist")
    return 0


if __name__ == "__main__":
    sys.exit(main())
