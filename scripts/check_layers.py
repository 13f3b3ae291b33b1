#!/usr/bin/env python3
"""Checks that every include in src/ goes to the same layer or one below it.

The build already refuses most wrong includes, because each library exports only its own include
folder; this check also covers the folders inside the composer and names the offending line.
Usage: scripts/check_layers.py [repository root]
"""
import os
import re
import sys

# The layers a library may include, its own among them.
ALLOWED = {
    "base": {"base"},
    "pdf": {"base", "pdf"},
    "settings": {"base", "pdf", "settings"},
    "truetype": {"base", "pdf", "settings", "truetype"},
    "composer": {"base", "pdf", "settings", "truetype", "composer"},
    "run": {"base", "pdf", "settings", "truetype", "composer", "run"},
    "https": {"base", "https"},
    "driver": {"base", "pdf", "settings", "truetype", "composer", "run", "https", "driver"},
    "programs": {"base", "pdf", "settings", "truetype", "composer", "run", "https", "driver"},
}
# The composer's folders, lowest first; a folder includes only its own and lower ones.
COMPOSER_ORDER = ["values", "fonts", "layout", "forms", "model", "objects", "reader"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def composer_folder(path):
    parts = path.split("/")
    for p in parts:
        if p in COMPOSER_ORDER:
            return p
    return None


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
            own_folder = composer_folder(rel) if layer == "composer" else None
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1).split("/")[0]
                    if target not in ALLOWED:
                        continue
                    where = "src/%s:%d: %s" % (rel, number, m.group(1))
                    if target not in ALLOWED[layer]:
                        problems.append("%s: %s may not include the layer %s" % (where, layer, target))
                    elif layer == target == "composer" and own_folder:
                        other = composer_folder(m.group(1))
                        if other and COMPOSER_ORDER.index(other) > COMPOSER_ORDER.index(own_folder):
                            problems.append("%s: composer/%s may not include composer/%s"
                                            % (where, own_folder, other))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
