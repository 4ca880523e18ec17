#!/usr/bin/env python3
"""The windows' facts the build reads out of the layouts (cmake/layout_facts.py) for the drivers:
the same as the build wrote, and the same again from copies of the layouts with every element's
attributes in the opposite order and the whole file indented otherwise, as Qt Designer or a hand
may write them.

    usage: check_layout_facts.py <layout_facts.py> <TFRMMAIN.ui> <TFRMABOUT.ui> <the build's layout-facts.json>
"""

import importlib.util
import json
import os
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True


def reader(path):
    found = importlib.util.spec_from_file_location("layout_facts", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def rewritten(layout, folder):
    tree = ElementTree.parse(layout)
    for element in tree.iter():
        element.attrib = dict(reversed(list(element.attrib.items())))
    ElementTree.indent(tree, space="\t")
    path = os.path.join(folder, os.path.basename(layout))
    tree.write(path, encoding="utf-8", xml_declaration=True)
    return path


def main(script, main_layout, about_layout, written):
    layout_facts = reader(script)
    found = layout_facts.facts(layout_facts.Layout(main_layout), layout_facts.Layout(about_layout))
    with open(written, encoding="utf-8") as file:
        if json.load(file) != found:
            sys.exit("FAIL: %s is not what the layouts say: %s" % (written, found))
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "main"))
        os.mkdir(os.path.join(folder, "about"))
        again = layout_facts.facts(layout_facts.Layout(rewritten(main_layout, os.path.join(folder, "main"))),
                                   layout_facts.Layout(rewritten(about_layout, os.path.join(folder, "about"))))
    if again != found:
        sys.exit("FAIL: with the attributes in another order the layouts give %s, not %s" % (again, found))
    print("The layouts' window facts, read in either attribute order: %s" % json.dumps(found, ensure_ascii=False))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
