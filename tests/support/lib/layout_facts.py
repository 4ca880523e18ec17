"""The two windows' titles, sizes and places, as the build read them from the program's layouts
(cmake/layout_facts.py), for the drivers that look at the real program from outside."""

import json
import os
import sys

FILE_NAME = "layout-facts.json"


def layout_facts(program=None):
    """The facts from the file TIVERON_LAYOUT_FACTS names (CTest sets it), or else from the build
    folder that holds the given program."""
    path = os.environ.get("TIVERON_LAYOUT_FACTS")
    if not path and program:
        folder = os.path.dirname(os.path.abspath(program))
        while not os.path.exists(os.path.join(folder, FILE_NAME)) and os.path.dirname(folder) != folder:
            folder = os.path.dirname(folder)
        path = os.path.join(folder, FILE_NAME)
    if not path or not os.path.exists(path):
        sys.exit("No %s: set TIVERON_LAYOUT_FACTS to the one in the program's build folder" % FILE_NAME)
    with open(path, encoding="utf-8") as file:
        return json.load(file)
