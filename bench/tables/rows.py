"""The body rows of the table benchmark: a number, a name, a date and an amount. pdfmake_table.js
makes the same rows in JavaScript (so that its time holds no Python); run as a program, this
prints them as JSON lines (or with --figures the layout figures), which run.sh compares with that program's before it measures."""
import datetime
import sys

FIRST = ("Amelia", "Oliver", "Isla", "George", "Ava", "Noah", "Mia", "Arthur", "Ivy", "Leo")
LAST = ("Smith", "Jones", "Taylor", "Brown", "Williams", "Wilson", "Evans", "Thomas", "Roberts")
HEADER = ("No.", "Name", "Date", "Amount")
# Of the page's content width (A4 less 40 points on each side, as every program sets it).
WEIGHTS = (1, 3, 2, 2)
PAGE_MARGIN = 40
FONT_SIZE = 10
# Cell padding (pdfmake's default: 4 points left and right, 2 above and below) and grid line.
PAD_X, PAD_Y = 4, 2
LINE = 0.5


def row(i):
    day = datetime.date(2026, 1, 1) + datetime.timedelta(days=i % 3650)
    cents = (i * 7919) % 1000000
    return (str(i + 1), f"{FIRST[i % len(FIRST)]} {LAST[i // len(FIRST) % len(LAST)]}",
            day.isoformat(), f"{cents // 100:,}.{cents % 100:02d}")


if __name__ == "__main__":
    import json
    if sys.argv[1] == "--figures":
        print(json.dumps({"header": HEADER, "weights": WEIGHTS, "margin": PAGE_MARGIN,
                          "size": FONT_SIZE, "padX": PAD_X, "padY": PAD_Y, "line": LINE},
                         separators=(",", ":")))
        sys.exit(0)
    for i in range(int(sys.argv[1])):
        print(json.dumps(row(i), separators=(",", ":")))
