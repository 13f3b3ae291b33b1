#!/usr/bin/python3
"""Borders, fills and bars have ink of their colour where the layout put them: the golden
descriptions of simple boxes, bars and frames composed by pagrino and rendered by pdftoppm.

    shapes_ink.py PAGRINO PDFTOPPM GOLDEN_DIR

Points are page coordinates in points (origin lower left), as the descriptions' frames give
them; the pages are rendered at 144 dpi, two pixels a point.
"""
import os
import subprocess
import sys
import tempfile

pagrino, pdftoppm, golden = sys.argv[1:4]
work = tempfile.mkdtemp()
env = dict(os.environ, PAGRINO_SETTINGS_DIR=os.path.join(work, "settings"))
failures = 0
SCALE = 2


def check(what, ok):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += 0 if ok else 1


def render(name):
    """The pages of the golden description `name`: each a function (x, y) -> (r, g, b)."""
    pdf = os.path.join(work, name + ".pdf")
    subprocess.run([pagrino, "create", os.path.join(golden, name + ".json"), pdf], check=True,
                   env=env)
    subprocess.run([pdftoppm, "-r", str(72 * SCALE), pdf, os.path.join(work, name)], check=True)
    pages = []
    for f in sorted(p for p in os.listdir(work) if p.startswith(name + "-") and p.endswith(".ppm")):
        data = open(os.path.join(work, f), "rb").read()
        magic, w, h, depth, pix = data.split(maxsplit=4)
        assert magic == b"P6" and depth == b"255"
        w, h = int(w), int(h)

        def at(x, y, w=w, h=h, pix=pix):
            px, py = int(x * SCALE), int(h - y * SCALE)
            i = 3 * (min(max(py, 0), h - 1) * w + min(max(px, 0), w - 1))
            return tuple(pix[i:i + 3])
        pages.append(at)
    return pages


def near(c, want, tol=40):
    return all(abs(a - b) <= tol for a, b in zip(c, want))


def ink(page, x0, y0, x1, y1, want, tol=40):
    """Whether some pixel of the rectangle has the colour."""
    steps = [(x0 + (x1 - x0) * i / 40, y0 + (y1 - y0) * j / 40) for i in range(41) for j in range(41)]
    return any(near(page(x, y), want, tol) for x, y in steps)


RED, GREEN, BLUE = (255, 0, 0), (0, 170, 0), (0, 0, 255)
WHITE, BLACK = (255, 255, 255), (0, 0, 0)

shapes = render("shapes")
check("shapes: one page", len(shapes) == 1)
p = shapes[0]
check("bar y 100 from the top: red across the box", near(p(300, 702), RED) and near(p(45, 702), RED))
check("bar y 100: nothing outside the content box", near(p(20, 702), WHITE))
check("dashed bar x 200: green in its first dash, white in its first gap",
      near(p(240, 43), GREEN) and near(p(240, 48), WHITE))
check("dotted bar y 700: dark dots with white between",
      ink(p, 40, 101.5, 555, 102.5, BLACK, 100) and ink(p, 40, 101.5, 555, 102.5, WHITE))
check("filled box at pos [20, 150]: cyan", near(p(110, 627), (0, 255, 255)))
check("named box at the centre: gold fill, blue round border",
      near(p(250, 400), (255, 215, 0)) and near(p(239, 421), BLUE))
check("turned box: magenta at its centre", near(p(400, 372), (255, 0, 255)))
check("turned box: a corner of the unturned rectangle stays white", near(p(455, 346), WHITE))
check("bordered box at the bottom right: its border in the named colour, no fill",
      near(p(472, 65), (0, 94, 184)) and near(p(510, 65), WHITE))
check("hidden box: not drawn", near(p(100, 300), WHITE))

frames = render("frames")
check("frames: two pages", len(frames) == 2)
p1, p2 = frames
check("document border: blue along the border rectangle", near(p1(32, 400), BLUE))
check("content background inside the border", near(p1(300, 300), (238, 238, 238)))
check("text box: its yellow ground fills the padding left of the lines", near(p1(55, 740), (255, 255, 0)))
check("text box: red border at the padding's edge", ink(p1, 42, 730, 46, 750, RED))
check("anchored text box: green border at the content box's right edge",
      ink(p1, 545, 45, 552, 80, GREEN))
check("page border: red, 8 points wide", near(p2(31, 400), RED) and near(p2(37, 400), RED))
check("page border: the content box shrinks by the border alone (padding cleared)",
      ink(p2, 38, 785, 47, 804, BLACK) and near(p2(300, 400), WHITE))

print("%d failed" % failures)
sys.exit(1 if failures else 0)
