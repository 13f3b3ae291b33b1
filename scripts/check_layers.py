#!/usr/bin/env python3
"""Checks that every include in src/ goes to the same layer or one below it.

The build already refuses most wrong includes, because each library exports only its own include
folder; this check also covers the folders inside the composer (the files at its root, its
messages, stand below all of them), names the offending line, and keeps the programs and the
driver to the composer's front door.
Usage: scripts/check_layers.py [repository root]
"""
import os
import re
import sys

# The layers a library may include, its own among them.
ALLOWED = {
    "base": {"base"},
    "pdf": {"base", "pdf"},
    "fonts": {"base", "fonts"},
    "settings": {"base", "pdf", "fonts", "settings"},
    "truetype": {"base", "pdf", "fonts", "truetype"},
    "composer": {"base", "pdf", "fonts", "truetype", "composer"},
    "compose": {"base", "pdf", "fonts", "settings", "truetype", "composer", "compose"},
    "https": {"base", "https"},
    "driver": {"base", "settings", "compose", "https", "driver"},
    "programs": {"base", "settings", "compose", "https", "driver"},
}
# The one header of the composition that the layers above it may include.
FRONT_DOOR = "compose/compose.h"
# The composer's folders, lowest first, "" for the files at its root; a folder includes only
# its own and lower ones.
COMPOSER_ORDER = ["", "values", "pageFonts", "layout", "images", "forms", "model", "resolve", "draw", "objects", "reader"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def composer_folder(path):
    """The composer folder of a path below src/composer or of an include "composer/..."."""
    parts = path.split("/")
    for p in parts[:-1]:
        if p in COMPOSER_ORDER[1:]:
            return p
    return ""


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    src = os.path.join(root, "src")
    problems = []
    for dirpath, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".cpp", ".h", ".in")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            layer = rel.split("/")[0]
            if layer not in ALLOWED:
                problems.append("src/%s: %s is no known layer" % (rel, layer))
                continue
            own_folder = composer_folder(rel) if layer == "composer" else None
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    header = m.group(1)
                    target = header.split("/")[0]
                    if target not in ALLOWED and target != "composer":
                        continue
                    where = "src/%s:%d: %s" % (rel, number, header)
                    if target not in ALLOWED[layer]:
                        problems.append("%s: %s may not include the layer %s" % (where, layer, target))
                    elif target == "compose" and layer != "compose" and header != FRONT_DOOR:
                        problems.append("%s: %s uses the composer through %s only"
                                        % (where, layer, FRONT_DOOR))
                    elif layer == target == "composer":
                        other = composer_folder(header)
                        if COMPOSER_ORDER.index(other) > COMPOSER_ORDER.index(own_folder):
                            problems.append("%s: composer/%s may not include composer/%s"
                                            % (where, own_folder or "(root)", other))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
