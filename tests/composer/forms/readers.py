#!/usr/bin/python3
"""Two forms as other programs see them: the sample form (form_sample, made straight from field
records) and the same fields composed from a description by pagrino (described.json, with
labels and a field group). For each: qpdf's check and its form section, pypdf's field list,
pdftk's fill and flatten read back by pdftotext, and poppler's render.

Usage: readers.py <form_sample program> <pagrino program> <described.json>
Runs with Debian's python3, whose pypdf is the one installed from the package.
"""
import json
import os
import subprocess
import sys
import tempfile

import pypdf

FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL: " + what)


def run(*args):
    p = subprocess.run(args, capture_output=True, text=True)
    check(p.returncode == 0, "%s exits 0 (%d): %s" % (args[0], p.returncode, p.stderr.strip()))
    return p.stdout


# What form_sample puts in: name, kind, value, default, flags, options.
READ_ONLY, REQUIRED, MULTILINE = 1, 2, 1 << 12
NO_TOGGLE_TO_OFF, RADIO, COMBO, EDIT, MULTI = 1 << 14, 1 << 15, 1 << 17, 1 << 18, 1 << 21
EXPECTED = {
    "name": ("/Tx", "Jane Smith", REQUIRED, None),
    "notes": ("/Tx", "First line\nSecond line", MULTILINE, None),
    "ward": ("/Tx", "Ward Łódź", 0, None),
    "ref": ("/Tx", "RX-1234", READ_ONLY, None),
    "dob": ("/Tx", "21/03/1980", 0, None),
    "consent": ("/Btn", "/Yes", 0, None),
    "smoker": ("/Btn", "/Off", 0, None),
    "contact": ("/Btn", "/Email", RADIO | NO_TOGGLE_TO_OFF, None),
    "clinic": ("/Ch", "York", COMBO | EDIT, ["Leeds", "York", "Hull"]),
    "services": ("/Ch", ["MRI", "CT"], MULTI, ["X-ray", "MRI", "CT", "Ultrasound"]),
}

# Widgets as placed (user space) with their border colours, and whether the default shows ink.
WIDGETS = [
    ("name", (100, 740, 400, 764), (0, 0, 1), True),
    ("notes", (100, 650, 400, 720), (0, 0.6, 0), True),
    ("ward", (100, 610, 400, 630), (0, 0.6, 0.6), True),
    ("ref", (420, 740, 560, 764), (0.4, 0.4, 0.4), True),
    ("dob", (100, 570, 250, 594), (1, 0, 0), True),
    ("consent", (100, 520, 120, 540), (0.5, 0, 0.5), True),
    ("smoker", (150, 520, 170, 540), (0.5, 0.25, 0), False),
    ("contact Phone", (100, 470, 120, 490), (1, 0.5, 0), False),
    ("contact Email", (150, 470, 170, 490), (1, 0.5, 0), True),
    ("contact Letter", (200, 470, 220, 490), (1, 0.5, 0), False),
    ("clinic", (100, 420, 250, 444), (0, 0, 0.5), True),
    ("services", (100, 320, 250, 400), (0.5, 0, 0), True),
]


# The described form's border colours; its widgets' places are read from the file.
BORDERS = {name: col for name, _, col, _ in WIDGETS}
BORDERS["contact"] = (1, 0.5, 0)
# Text of the page the described form draws itself: its labels and the group's title.
PAGE_TEXT = ["Full name", "Notes", "Ward", "Reference", "Born", "Consent", "Smoker", "Contact",
             "Clinic details", "Services"]


def described_widgets(pdf):
    """(name, rect, border colour, inked) of each widget of the described form, as placed."""
    out = []
    for a in pypdf.PdfReader(pdf).pages[0]["/Annots"]:
        w = a.get_object()
        field = w["/Parent"].get_object() if "/Parent" in w else w
        name = field["/T"]
        inked = w.get("/AS", "/On") != "/Off"
        out.append((name, tuple(float(v) for v in w["/Rect"]), BORDERS[name], inked))
    return out


def check_qpdf(pdf):
    out = run("qpdf", "--check", pdf)
    check("No syntax or stream encoding errors" in out, "qpdf --check finds no errors")
    form = json.loads(run("qpdf", "--json=2", "--json-key=acroform", pdf))["acroform"]
    check(form["hasacroform"] and not form["needappearances"],
          "qpdf: a form without the need-appearances flag")
    seen = {}
    for f in form["fields"]:
        seen.setdefault(f["fullname"], []).append(f)
    check(sorted(seen) == sorted(EXPECTED), "qpdf: field names %s" % sorted(seen))
    for name, (kind, value, flags, options) in EXPECTED.items():
        for f in seen.get(name, []):
            want = value
            if kind == "/Tx" or (kind == "/Ch" and isinstance(value, str)):
                want = "u:" + value
            elif isinstance(value, list):
                want = ["u:" + v for v in value]
            check(f["fieldtype"] == kind, "qpdf: %s is %s" % (name, f["fieldtype"]))
            check(f["value"] == want and f["defaultvalue"] == want,
                  "qpdf: %s value %r default %r" % (name, f["value"], f["defaultvalue"]))
            check(f["fieldflags"] == flags, "qpdf: %s flags %d" % (name, f["fieldflags"]))
            check(f["choices"] == (options or []), "qpdf: %s choices %r" % (name, f["choices"]))
    check([f["annotation"]["appearancestate"] for f in seen.get("contact", [])]
          == ["/Off", "/Email", "/Off"], "qpdf: one widget per radio button, Email on")
    check(seen.get("consent", [{}])[0].get("ischeckbox") is True, "qpdf: consent is a check box")
    check(seen.get("contact", [{}])[0].get("isradiobutton") is True, "qpdf: contact is a radio group")
    check(seen.get("name", [{}])[0].get("alternativename") == "Full name", "qpdf: name's tooltip")


def check_pypdf(pdf, order):
    reader = pypdf.PdfReader(pdf)
    fields = reader.get_fields()
    check(list(fields) == order, "pypdf: field names in order %s" % list(fields))
    for name, (kind, value, flags, options) in EXPECTED.items():
        f = fields.get(name, {})
        check(f.get("/FT") == kind, "pypdf: %s kind %r" % (name, f.get("/FT")))
        got = f.get("/V")
        got = list(got) if isinstance(got, list) else got
        check(got == value and f.get("/DV") == f.get("/V"), "pypdf: %s value %r" % (name, got))
        check(f.get("/Ff", 0) == flags, "pypdf: %s flags %r" % (name, f.get("/Ff")))
        if options:
            check(list(f.get("/Opt", [])) == options, "pypdf: %s options" % name)
    form = reader.trailer["/Root"]["/AcroForm"]
    check("/NeedAppearances" not in form, "pypdf: no need-appearances flag")
    check(sorted(form["/DR"]["/Font"]) == ["/Cour", "/Helv", "/TiRo", "/ZaDb"],
          "pypdf: the form's resources hold the fonts used: %s" % sorted(form["/DR"]["/Font"]))
    dob = None
    widgets = [a.get_object() for a in reader.pages[0]["/Annots"]]
    check(len(widgets) == 12, "pypdf: 12 widgets on the page, got %d" % len(widgets))
    for w in widgets:
        field = w["/Parent"].get_object() if "/Parent" in w else w
        name = field["/T"]
        normal = w["/AP"]["/N"]
        if field["/FT"] == "/Btn":
            check(len(normal) == 2 and "/Off" in normal and w["/AS"] in normal,
                  "pypdf: %s has both appearance states" % name)
        else:
            check(normal.get_object().get("/Subtype") == "/Form",
                  "pypdf: %s has its appearance" % name)
        if name == "dob":
            dob = w
    check(dob is not None and dob["/AA"]["/F"]["/JS"] == 'AFDate_FormatEx("dd/mm/yyyy");'
          and dob["/AA"]["/K"]["/JS"] == 'AFDate_KeystrokeEx("dd/mm/yyyy");',
          "pypdf: the date field declares its format to viewers")


XFDF = """<?xml version="1.0" encoding="UTF-8"?>
<xfdf xmlns="http://ns.adobe.com/xfdf/" xml:space="preserve"><fields>
<field name="name"><value>John Doe</value></field>
<field name="dob"><value>01/02/2003</value></field>
<field name="consent"><value>Off</value></field>
<field name="smoker"><value>Yes</value></field>
<field name="contact"><value>Letter</value></field>
<field name="clinic"><value>Hull</value></field>
</fields></xfdf>
"""


def check_pdftk(pdf, tmp, page_text=()):
    xfdf = os.path.join(tmp, "fill.xfdf")
    with open(xfdf, "w", encoding="utf-8") as f:
        f.write(XFDF)
    filled = os.path.join(tmp, "filled.pdf")
    run("pdftk", pdf, "fill_form", xfdf, "output", filled)
    fields = pypdf.PdfReader(filled).get_fields()
    check(fields["name"].get("/V") == "John Doe" and fields["contact"].get("/V") == "/Letter"
          and fields["smoker"].get("/V") == "/Yes", "pdftk fills the fields")
    flat = os.path.join(tmp, "flat.pdf")
    run("pdftk", filled, "output", flat, "flatten")
    check(not pypdf.PdfReader(flat).get_fields(), "pdftk's flattened form has no fields")
    text = run("pdftotext", "-layout", flat, "-")
    for s in ["John Doe", "01/02/2003", "Hull", "RX-1234", "First line", "Second line", "X-ray",
              "Ultrasound"] + list(page_text):
        check(s in text, "flattened text holds %r" % s)
    for s in ["Jane Smith", "21/03/1980", "York"]:
        check(s not in text, "flattened text lost the default %r" % s)


def read_ppm(path):
    data = open(path, "rb").read()
    magic, w, h, _, pix = data.split(maxsplit=4)
    assert magic == b"P6"
    return int(w), int(h), pix


def check_render(pdf, tmp, widgets):
    dpi = 144
    scale = dpi / 72
    run("pdftoppm", "-r", str(dpi), "-singlefile", pdf, os.path.join(tmp, "page"))
    w, h, pix = read_ppm(os.path.join(tmp, "page.ppm"))

    def at(x, y):  # user space to the pixel's colour
        px, py = int(x * scale), int((842 - y) * scale)
        i = 3 * (py * w + px)
        return tuple(pix[i:i + 3])

    def near(c, want):
        return all(abs(a - round(b * 255)) <= 40 for a, b in zip(c, want))

    for name, (x0, y0, x1, y1), col, inked in widgets:
        mid_y = (y0 + y1) / 2
        mid_x = (x0 + x1) / 2
        for side, c in [("left", at(x0 + 1, mid_y)), ("right", at(x1 - 1, mid_y)),
                        ("top", at(mid_x, y1 - 1)), ("bottom", at(mid_x, y0 + 1))]:
            check(near(c, col), "render: %s's %s border is %r, not %r" % (name, side, c, col))
        # Ink of the default (text, check, dot) inside the border: pixels far from both the
        # background and the border colour.
        dark = 0
        for y in range(int((842 - y1 + 3) * scale), int((842 - y0 - 3) * scale)):
            for x in range(int((x0 + 3) * scale), int((x1 - 3) * scale)):
                i = 3 * (y * w + x)
                if max(pix[i:i + 3]) < 90:
                    dark += 1
        check((dark > 20) == inked, "render: %s shows %s default (%d dark pixels)"
              % (name, "its" if inked else "no", dark))
    # The list box's chosen options stand on the highlight, the others do not.
    row = (898 + 218) / 1000 * 12  # Times-Roman 12, its font box a row, from inside the border
    _, (_, _, right, top), _, _ = next(w for w in widgets if w[0] == "services")
    rows = {opt: at(right - 20, top - 2 - row * (i + 0.5)) for i, opt in
            enumerate(["X-ray", "MRI", "CT", "Ultrasound"])}
    for opt, c in rows.items():
        lit = near(c, (0.6, 0.75, 0.86))
        check(lit == (opt in ("MRI", "CT")), "render: option %s highlighted: %s" % (opt, lit))


def main():
    sample, pagrino, described = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        pdf = os.path.join(tmp, "form.pdf")
        run(sample, pdf)
        # The described form, in a settings folder of its own.
        os.environ["PAGRINO_SETTINGS_DIR"] = os.path.join(tmp, "settings")
        made = os.path.join(tmp, "described.pdf")
        run(pagrino, "create", described, made)
        if FAILURES:
            return 1
        check_qpdf(pdf)
        check_pypdf(pdf, list(EXPECTED))
        check_pdftk(pdf, tmp)
        check_render(pdf, tmp, WIDGETS)

        print("== the form composed from %s" % os.path.basename(described))
        check_qpdf(made)
        # The page's reading order: ref stands below ward, above dob.
        check_pypdf(made, list(EXPECTED))
        page = run("pdftotext", "-layout", made, "-")
        for s in PAGE_TEXT:
            check(s in page, "the page's own text holds %r" % s)
        flat_dir = os.path.join(tmp, "described")
        os.mkdir(flat_dir)
        check_pdftk(made, flat_dir, PAGE_TEXT)
        widgets = described_widgets(made)
        check(len(widgets) == 12, "pypdf: 12 widgets on the described page, got %d" % len(widgets))
        check_render(made, flat_dir, widgets)
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
