"""The table of the benchmark as a page description for `pagrino create`: a header and N body
rows of bench/tables/rows.py on A4 in Helvetica 10, the header repeated on every page, the
amounts right-aligned. Usage: pagrino_table.py N OUT.json"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rows  # noqa: E402


def description(n):
    right = lambda text: {"value": text, "align": "r"}  # noqa: E731
    pad = {"top": rows.PAD_Y, "bottom": rows.PAD_Y, "left": rows.PAD_X, "right": rows.PAD_X}
    table = {
        "cols": list(rows.WEIGHTS),
        "font": {"name": "Helvetica", "size": rows.FONT_SIZE},
        "padding": pad,
        "border": {"width": rows.LINE},
        "header": {"rows": [[*rows.HEADER[:3], right(rows.HEADER[3])]], "bgCol": "lightGray",
                   "repeat": True},
        "rows": [[*r[:3], right(r[3])] for r in map(rows.row, range(n))],
    }
    return {"paper": "A4", "origin": "UpperLeft", "margin": {"width": rows.PAGE_MARGIN},
            "pages": {"1": {"content": {"table": [table]}}}}


if __name__ == "__main__":
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(description(int(sys.argv[1])), f, separators=(",", ":"))
