#!/usr/bin/python3
"""The description schema against the composer: every golden, fixture and example description
validates; wrong descriptions are refused by `pagrino create` and rejected by the schema alike;
right ones in unusual letter cases pass both; `pagrino schema` prints the file itself.

    check_descriptions.py SCHEMA PAGRINO REPOSITORY

Runs under Debian's python3 with python3-jsonschema (Draft 2020-12).

The composer matches keys without regard to letter case and a JSON Schema cannot: each
description is canonicalised before it is validated. Where the schema has properties (a
record), a key that folds to one of them (ASCII letters lower-cased, as the composer folds
them, the Kelvin sign as k and the long s as s) is renamed to its canonical spelling; keys of
tables (names of pages, fonts, margins, colours, text boxes) are names, compared exactly, and
are left as they are.
"""
import copy
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema

schema_file, pagrino, repo = sys.argv[1:4]
with open(schema_file, encoding="utf-8") as f:
    schema_text = f.read()
schema = json.loads(schema_text)
failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    if not ok:
        failures += 1


def fold(key):
    """The key as the composer compares it, or None for a key that can match no member."""
    out = []
    for ch in key:
        if ch < "\x80":
            out.append(ch.lower() if "A" <= ch <= "Z" else ch)
        elif ch == "\u212a":
            out.append("k")
        elif ch == "\u017f":
            out.append("s")
        else:
            return None
    folded = "".join(out)
    return folded if 0 < len(folded.encode()) <= 16 else None


def resolve(node):
    while isinstance(node, dict) and "$ref" in node:
        ref = node["$ref"]
        assert ref.startswith("#/"), ref
        target = schema
        for part in ref[2:].split("/"):
            target = target[part]
        node = target
    return node


def branches(node):
    """The schema and the alternatives it allows (anyOf), references resolved."""
    node = resolve(node)
    if not isinstance(node, dict):
        return []
    return [node] + [b for alt in node.get("anyOf", []) for b in branches(alt)]


def canonical(value, node):
    nodes = branches(node)
    if isinstance(value, dict):
        props = {}
        tables = []
        for n in nodes:
            props.update({fold(p): p for p in n.get("properties", {})})
            if isinstance(n.get("additionalProperties"), dict):
                tables.append(n["additionalProperties"])
        out = {}
        for key, v in value.items():
            name = props.get(fold(key), key) if props else key
            sub = next((n["properties"][name] for n in nodes if name in n.get("properties", {})),
                       tables[0] if tables and not props else {})
            out[name] = canonical(v, sub)
        return out
    if isinstance(value, list):
        items = next((n["items"] for n in nodes if "items" in n), {})
        return [canonical(v, items) for v in value]
    return value


validator = jsonschema.Draft202012Validator(schema)


def schema_errors(text):
    try:
        value = json.loads(text)
    except ValueError as e:
        return ["not JSON: %s" % e]
    return [e.message for e in validator.iter_errors(canonical(value, schema))]


work = tempfile.mkdtemp()
env = dict(os.environ, PAGRINO_SETTINGS_DIR=os.path.join(work, "settings"))


def compose(text, name):
    """pagrino create on the text: its status, its standard error, whether it made a file."""
    src = os.path.join(work, name + ".json")
    out = os.path.join(work, name + ".pdf")
    with open(src, "w", encoding="utf-8") as f:
        f.write(text)
    run = subprocess.run([pagrino, "create", src, out], capture_output=True, text=True, env=env)
    made = os.path.exists(out)
    if made:
        os.remove(out)
    return run.returncode, run.stderr, made


# The schema itself, and the copy inside the program.
jsonschema.Draft202012Validator.check_schema(schema)
check("the schema is a valid draft 2020-12 schema", True)
printed = subprocess.run([pagrino, "schema"], capture_output=True)
check("pagrino schema: status 0, the file byte for byte",
      printed.returncode == 0 and printed.stdout == schema_text.encode("utf-8") and not printed.stderr,
      "status %d, %d bytes" % (printed.returncode, len(printed.stdout)))

# Every description the repository keeps validates, and the composer draws it.
files = sorted(glob.glob(os.path.join(repo, "tests/golden/*.json")) +
               glob.glob(os.path.join(repo, "tests/fixtures/*.json")) +
               glob.glob(os.path.join(repo, "examples/*.json")))
check("descriptions found in tests/golden, tests/fixtures and examples", len(files) >= 5,
      str(files))
for path in files:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    errors = schema_errors(text)
    check("valid: " + os.path.relpath(path, repo), not errors, "; ".join(errors[:3]))

# Every paper name the composer knows, upright and landscape, is one the schema knows.
with open(os.path.join(repo, "src/composer/values/paper.cpp"), encoding="utf-8") as f:
    papers = re.findall(r'^\s+\{"([^"]+)", (?:mm|in)\(', f.read(), re.M)
paper_pattern = re.compile(schema["$defs"]["paper"]["pattern"])
missing = [p + s for p in papers for s in ("", "L", "P") if not paper_pattern.search(p + s)]
check("all %d paper names of the composer in the schema" % len(papers),
      len(papers) == 150 and not missing, str(missing[:5]))

BASE = {"pages": {"1": {"content": {"text": [
    {"value": "x", "anchor": "c", "font": {"name": "Helvetica", "size": 12}}]}}}}


def box(**changes):
    """The base description with its text box changed (None removes a key)."""
    d = copy.deepcopy(BASE)
    tb = d["pages"]["1"]["content"]["text"][0]
    for k, v in changes.items():
        if v is None:
            tb.pop(k, None)
        else:
            tb[k] = v
    return d


def doc(**changes):
    d = copy.deepcopy(BASE)
    d.update(changes)
    return d


def page(**changes):
    d = copy.deepcopy(BASE)
    d["pages"]["1"].update(changes)
    return d


def content(**changes):
    d = copy.deepcopy(BASE)
    d["pages"]["1"]["content"].update(changes)
    return d


def regions(record, **content):
    """The base description with its content only the regions record (and content's keys)."""
    d = copy.deepcopy(BASE)
    d["pages"]["1"]["content"] = dict({"regions": record}, **content)
    return d


def nested_regions(depth):
    part = {}
    for _ in range(depth):
        part = {"regions": {"orient": "vert", "left": part}}
    return doc(pages={"1": {"content": part}})


def font(**changes):
    return box(font=dict({"name": "Helvetica", "size": 12}, **changes))


TABLE = {"cols": [1, 1], "font": {"name": "Helvetica", "size": 10}, "rows": [["a", "b"]]}


def tbl(**changes):
    """The base description with a table in its content, the table changed (None removes a
    key)."""
    t = copy.deepcopy(TABLE)
    for k, v in changes.items():
        if v is None:
            t.pop(k, None)
        else:
            t[k] = v
    return content(table=[t])


# Wrong descriptions: the composer refuses each with its message, and the schema rejects it.
WRONG = [
    ("paper in lower case", doc(paper="a4"), "pagrino: page format a4 is unsupported."),
    ("paper a number", doc(paper=4), 'pagrino: json: cannot read "paper": want a string, got a number'),
    ("paper unknown", doc(paper="A11"), "pagrino: page format A11 is unsupported."),
    ("crop 60%", doc(crop="60%"), "pagrino: invalid margin percentage: 60 must be < 50%"),
    ("crop abs alone", doc(crop="abs"), "pagrino: invalid box definition: abs"),
    ("crop 0.6 rel", doc(crop="0.6 rel"), "pagrino: invalid relative box margin: 0.600000 must be positive < 0.5"),
    ("crop two numbers", doc(crop="10 20"), "pagrino: invalid box definition: 10 20"),
    ("crop not a number", doc(crop="ten"), "pagrino: cannot read number: ten"),
    ("origin top", doc(origin="top"), "pagrino: unknown origin (ll, lr, ul, ur): top"),
    ("debug a string", doc(debug="yes"), 'pagrino: json: cannot read "debug": want a boolean, got a string'),
    ("colour table: five digits", doc(colors={"x": "#12345"}), "pagrino: invalid hex color string: #FFFFFF, #12345"),
    ("colour table: a name", doc(colors={"x": "red"}), "pagrino: invalid hex color string: #FFFFFF, red"),
    ("colour table: a list", doc(colors="red"), 'pagrino: json: cannot read "colors": want an object, got a string'),
    ("bgCol unknown name", doc(bgCol="purple"), "pagrino: invalid color constant"),
    ("bgCol two intensities", doc(bgCol="0.5 0.5"), "pagrino: illegal color string: 3 intensities 0.0 <= i <= 1.0 or #FFFFFF, 0.5 0.5"),
    ("bgCol intensity above 1", doc(bgCol="0.5 1.5 0"), "pagrino: green: a color value is an intensity between 0.0 and 1.0"),
    ("bgCol intensity not a number", doc(bgCol="x 0 0"), "red must be a float value: x"),
    ("bgCol bad hex digits", box(bgCol="#GGGGGG"), "pagrino: invalid hex color string: #FFFFFF, #GGGGGG"),
    ("font without size", font(size=None), "pagrino: invalid font size: 0"),
    ("font size a fraction", font(size=14.5), 'pagrino: json: cannot read "size": want an integer, got 14.5'),
    ("font size negative", font(name="$f", size=-3), "pagrino: invalid font size: -3"),
    ("font size too large", font(size=20000), "pagrino: invalid font size: 20000"),
    ("font size a string", font(size="12"), 'pagrino: json: cannot read "size": want an integer, got a string'),
    ("font reference $ alone", font(name="$"), "pagrino: invalid font reference $"),
    ("named font without size", doc(fonts={"f": {"name": "Times-Roman"}}), "pagrino: invalid font size: 0"),
    ("no pages", {"paper": "A4"}, 'pagrino: Please supply "pages"'),
    ("pages empty", doc(pages={}), 'pagrino: Please supply "pages"'),
    ("page number a word", doc(pages={"one": BASE["pages"]["1"]}), "pagrino: invalid page number: one"),
    ("page number 0", doc(pages={"0": BASE["pages"]["1"]}), "pagrino: invalid page number: 0"),
    ("page number negative", doc(pages={"-1": BASE["pages"]["1"]}), "pagrino: invalid page number: -1"),
    ("page number over the limit", doc(pages={"100001": BASE["pages"]["1"]}), "pagrino: page number 100001 exceeds the limit of 100000"),
    ("page without content", doc(pages={"1": {"paper": "A5"}}), 'pagrino: Please supply page "content"'),
    ("content a list", doc(pages={"1": {"content": []}}), 'pagrino: json: cannot read "content": want an object, got a list'),
    ("anchor full", box(anchor="full"), "pagrino: unknown anchor: full"),
    ("anchor middle", box(anchor="middle"), "pagrino: unknown anchor: middle"),
    ("anchor and pos", box(pos=[10, 20]), 'pagrino: Please supply "pos" or "anchor"'),
    ("text box without font", box(font=None), "pagrino: textbox missing font definition"),
    ("text reference $ alone", box(name="$"), "pagrino: invalid text reference $"),
    ("align middle", box(align="middle"), "pagrino: unknown textfield alignment (left, center, right, justify): middle"),
    ("dx beyond the page limit", box(dx=20000), 'pagrino: json: cannot read "dx": number 20000 out of range -14400 to 14400'),
    ("pos with a string", box(anchor=None, pos=["a", 1]), 'pagrino: json: cannot read "pos": want a number, got a string'),
    ("pos an object", box(anchor=None, pos={"x": 1}), 'pagrino: json: cannot read "pos": want a list of numbers, got an object'),
    ("hide a string", box(hide="no"), 'pagrino: json: cannot read "hide": want a boolean, got a string'),
    ("rot a string", box(rot="30"), 'pagrino: json: cannot read "rot": want a number, got a string'),
    ("text an object", content(text={}), 'pagrino: json: cannot read "text": want a list, got an object'),
    ("negative width with a side", doc(margin={"width": -5, "top": 10}), "pagrino: individual margins not allowed for width: -5.000000"),
    ("margin and margins", doc(margin={"width": 5}, margins={"m": {"width": 5}}), 'pagrino: Please supply either "margin" or "margins"'),
    ("page margin and margins", page(margin={"width": 5}, margins={"m": {"width": 5}}), 'pagrino: Please supply either page "margin" or "margins"'),
    ("content border and borders", content(border={}, borders={"b": {}}), 'pagrino: Please supply either content "border" or "borders"'),
    ("page padding and paddings", page(padding={}, paddings={"p": {}}), 'pagrino: Please supply either page "padding" or "paddings"'),
    ("border a number", doc(border=2), 'pagrino: json: cannot read "border": want an object, got a number'),
    ("margin reference $ alone", box(margin={"name": "$"}), "pagrino: invalid margin reference $"),
    ("margin side a string", box(margin={"left": "10"}), 'pagrino: json: cannot read "left": want a number, got a string'),
    ("margin side beyond the limit", box(margin={"top": 99999}), 'pagrino: json: cannot read "top": number 99999 out of range -14400 to 14400'),
    ("guide not an object", content(guides=["x"]), 'pagrino: json: cannot read "": want an object, got a string'),
    ("guide pos a string", content(guides=[{"pos": [1, "x"]}]), 'pagrino: json: cannot read "pos": want a number, got a string'),
    ("description a list", [], "pagrino: json: cannot read the description: want an object, got a list"),
    ("named text box without font", doc(texts={"t": {"value": "x", "anchor": "c"}}), "pagrino: textbox missing font definition"),
    ("timestamp a number", doc(timestamp=5), 'pagrino: json: cannot read "timestamp": want a string, got a number'),
    ("image reference $", content(image=[{"name": "$"}]), "pagrino: invalid image reference $"),
    ("image width negative", content(image=[{"src": "a.png", "width": -5}]), 'pagrino: image "width" and "height" must not be negative'),
    ("image src a number", content(image=[{"src": 7}]), 'pagrino: json: cannot read "src": want a string, got a number'),
    ("image list an object", content(image={"src": "a.png"}), 'pagrino: json: cannot read "image": want a list, got an object'),
    ("named image anchor unknown", doc(images={"logo": {"src": "a.png", "anchor": "middle"}}), "pagrino: unknown anchor: middle"),
    ("footer align justify", doc(footer={"value": "%p", "font": {"name": "Helvetica", "size": 9}, "align": "j", "height": 20}), 'pagrino: invalid footer align j: use "l", "c" or "r"'),
    ("header height negative", doc(header={"height": -3}), 'pagrino: header "height" and "dy" must not be negative'),
    ("footer a string", doc(footer="Page %p"), 'pagrino: json: cannot read "footer": want an object, got a string'),
    ("border width negative", doc(border={"width": -2, "col": "red"}), "pagrino: border width -2 must not be negative"),
    ("border style unknown", box(border={"width": 1, "style": "dashed"}), "pagrino: unknown border style (miter, round, bevel): dashed"),
    ("border colour unknown", content(border={"width": 1, "col": "purple"}), "pagrino: invalid color constant"),
    ("border reference $ alone", box(border={"name": "$"}), "pagrino: invalid border reference $"),
    ("padding reference $ alone", box(padding={"name": "$"}), "pagrino: invalid padding reference $"),
    ("padding negative width with a side", page(padding={"width": -1, "left": 4}), "pagrino: individual margins not allowed for width: -1.000000"),
    ("box width negative", content(box=[{"width": -5, "height": 5}]), "pagrino: box width -5 must not be negative"),
    ("box height negative", content(box=[{"width": 5, "height": -1}]), "pagrino: box height -1 must not be negative"),
    ("named box height negative", doc(boxes={"b": {"height": -3}}), "pagrino: box height -3 must not be negative"),
    ("box anchor unknown", content(box=[{"anchor": "middle", "width": 5}]), "pagrino: unknown anchor: middle"),
    ("box anchor and pos", content(box=[{"anchor": "c", "pos": [1, 2]}]), 'pagrino: Please supply "pos" or "anchor"'),
    ("box reference $ alone", content(box=[{"name": "$"}]), "pagrino: invalid box reference $"),
    ("box fill colour unknown", content(box=[{"width": 5, "height": 5, "fillCol": "purple"}]), "pagrino: invalid color constant"),
    ("box an object", content(box={"width": 5}), 'pagrino: json: cannot read "box": want a list, got an object'),
    ("bar with x and y", content(bar=[{"x": 1, "y": 2}]), 'pagrino: a bar takes either "x" (vertical) or "y" (horizontal)'),
    ("bar with neither x nor y", content(bar=[{"width": 2}]), 'pagrino: a bar takes either "x" (vertical) or "y" (horizontal)'),
    ("bar style unknown", content(bar=[{"y": 1, "style": "wavy"}]), "pagrino: unknown bar style (solid, dashed, dotted): wavy"),
    ("bar width negative", content(bar=[{"y": 1, "width": -1}]), "pagrino: bar width -1 must not be negative"),
    ("regions without orient", regions({"left": {}}), 'pagrino: regions need an "orient": "vert" or "hor"'),
    ("regions orient unknown", regions({"orient": "diagonal"}), "pagrino: unknown regions orient (vert, hor): diagonal"),
    ("regions vert with a top part", regions({"orient": "vert", "top": {}}), 'pagrino: regions "vert" take "left" and "right", not "top"'),
    ("regions hor with a left part", regions({"orient": "hor", "left": {}}), 'pagrino: regions "hor" take "top" and "bottom", not "left"'),
    ("divider at 1.5", regions({"orient": "vert", "divider": {"at": 1.5}}), 'pagrino: divider "at" 1.5 must lie between 0 and 1'),
    ("divider at 0", regions({"orient": "hor", "divider": {"at": 0}}), 'pagrino: divider "at" 0 must lie between 0 and 1'),
    ("divider width negative", regions({"orient": "vert", "divider": {"width": -1}}), "pagrino: divider width -1 must not be negative"),
    ("divider colour unknown", regions({"orient": "vert", "divider": {"col": "purple"}}), "pagrino: invalid color constant"),
    ("text beside regions", content(regions={"orient": "vert"}), 'pagrino: a content with "regions" holds nothing else: "text" given beside them'),
    ("bar beside regions", regions({"orient": "vert"}, bar=[{"y": 1}]), 'pagrino: a content with "regions" holds nothing else: "bar" given beside them'),
    ("text field beside regions", regions({"orient": "vert"}, textfield=[{"id": "a"}]), 'pagrino: a content with "regions" holds nothing else: "textfield" given beside them'),
    ("region part a list", regions({"orient": "vert", "left": []}), 'pagrino: json: cannot read "left": want an object, got a list'),
    ("region part's text box without font", regions({"orient": "vert", "right": {"text": [{"value": "x"}]}}), "pagrino: textbox missing font definition"),
    ("image border width negative", content(image=[{"src": "a.png", "border": {"width": -1}}]), "pagrino: border width -1 must not be negative"),
    ("image padding reference $ alone", content(image=[{"src": "a.png", "padding": {"name": "$"}}]), "pagrino: invalid padding reference $"),
    ("footer border style unknown", doc(footer={"height": 10, "border": {"width": 1, "style": "wavy"}}), "pagrino: unknown border style (miter, round, bevel): wavy"),
    ("files entry a number", doc(files={"logo": 3}), 'pagrino: json: cannot read "logo": want a string, got a number'),
    ("dirs a list", doc(dirs=["img"]), 'pagrino: json: cannot read "dirs": want an object, got a list'),
    ("page files a string", page(files="logo.png"), 'pagrino: json: cannot read "files": want an object, got a string'),
    ("field without id", content(textfield=[{"pos": [10, 10]}]), 'pagrino: page 1, textfield 1: a form field needs an "id"'),
    ("group's field without id", content(fieldgroup=[{"checkbox": [{}]}]), 'pagrino: page 1, fieldgroup 1, checkbox 1: a form field needs an "id"'),
    ("field id with a period", content(textfield=[{"id": "gp.name"}]), "pagrino: page 1, textfield gp.name: form field id gp.name holds a period"),
    ("field reference $ alone", content(combobox=[{"id": "c", "name": "$"}]), "pagrino: page 1, combobox c: invalid combobox reference $"),
    ("field width negative", content(textfield=[{"id": "t", "width": -5}]), 'pagrino: page 1, textfield t: "width" -5 must not be negative'),
    ("field maxLen negative", content(textfield=[{"id": "t", "maxLen": -1}]), 'pagrino: page 1, textfield t: "maxLen" -1 must not be negative'),
    ("field maxLen a fraction", content(textfield=[{"id": "t", "maxLen": 2.5}]), 'pagrino: json: cannot read "maxLen": want an integer, got 2.5'),
    ("field anchor and pos", content(checkbox=[{"id": "c", "anchor": "c", "pos": [1, 2]}]), 'pagrino: page 1, checkbox c: Please supply "pos" or "anchor"'),
    ("field anchor unknown", content(checkbox=[{"id": "c", "anchor": "middle"}]), "pagrino: page 1, checkbox c: unknown anchor: middle"),
    ("label pos above", content(checkbox=[{"id": "c", "label": {"pos": "above"}}]), "pagrino: page 1, checkbox c: unknown label pos (left, right, top, bottom): above"),
    ("label gap negative", content(checkbox=[{"id": "c", "label": {"gap": -2}}]), 'pagrino: page 1, checkbox c: "gap" -2 must not be negative'),
    ("radio orient diagonal", content(radiobuttongroup=[{"id": "r", "buttons": ["A"], "orient": "diagonal"}]), "pagrino: page 1, radiobuttongroup r: unknown orient (hor, vert): diagonal"),
    ("check box value a string", content(checkbox=[{"id": "c", "value": "yes"}]), 'pagrino: json: cannot read "value": want a boolean, got a string'),
    ("list box value a number", content(listbox=[{"id": "l", "value": 3}]), 'pagrino: json: cannot read "value": want a string or a list, got a number'),
    ("options a string", content(combobox=[{"id": "c", "options": "A, B"}]), 'pagrino: json: cannot read "options": want a list, got a string'),
    ("field list an object", content(textfield={"id": "t"}), 'pagrino: json: cannot read "textfield": want a list, got an object'),
    ("field group reference $ alone", content(fieldgroup=[{"name": "$"}]), "pagrino: page 1, fieldgroup 1: invalid fieldgroup reference $"),
    ("field group width negative", content(fieldgroup=[{"width": -4}]), 'pagrino: page 1, fieldgroup 1: "width" -4 must not be negative'),
    ("named field group's field width negative", doc(fieldgroups={"pool": {"textfield": [{"name": "w", "width": -1}]}}), 'pagrino: fieldgroups "pool", textfield w: "width" -1 must not be negative'),
    ("dateFormat a number", doc(dateFormat=5), 'pagrino: json: cannot read "dateFormat": want a string, got a number'),
    ("table reference $ alone", tbl(name="$"), 'pagrino: page 1, table 1 "$": invalid table reference $'),
    ("table anchor and pos", tbl(anchor="c", pos=[1, 2]), 'pagrino: page 1, table 1: Please supply "pos" or "anchor"'),
    ("table width negative", tbl(width=-5), "pagrino: page 1, table 1: width -5 must not be negative"),
    ("table column weight 0", tbl(cols=[1, 0]), "pagrino: page 1, table 1: column 2 has weight 0: column weights must be positive"),
    ("table without columns", tbl(cols=None), "pagrino: page 1, table 1: table has no columns"),
    ("table without font", tbl(font=None), "pagrino: page 1, table 1: table missing font definition"),
    ("table align unknown", tbl(align="middle"), "pagrino: page 1, table 1: unknown textfield alignment (left, center, right, justify): middle"),
    ("table valign unknown", tbl(valign="centre"), "pagrino: page 1, table 1: unknown vertical alignment (top, middle, bottom): centre"),
    ("table stripe colour unknown", tbl(altCol="purple"), "pagrino: page 1, table 1: invalid color constant"),
    ("table rows an object", tbl(rows={"a": 1}), 'pagrino: json: cannot read "rows": want a list, got an object'),
    ("table cell a number", tbl(rows=[[1, "b"]]), 'pagrino: json: cannot read "": want a string or an object, got a number'),
    ("table cell span of 0", tbl(rows=[[{"value": "a", "colSpan": 0}, "b"]]), "pagrino: page 1, table 1: row 1, cell 1: a span must be at least 1"),
    ("table cell valign unknown", tbl(rows=[[{"value": "a", "valign": "centre"}]]), "pagrino: page 1, table 1: unknown vertical alignment (top, middle, bottom): centre"),
    ("table header repeat a string", tbl(header={"repeat": "yes"}), 'pagrino: json: cannot read "repeat": want a boolean, got a string'),
    ("named table column weight negative", doc(tables={"t": {"cols": [-1]}}), 'pagrino: named table "t": column 1 has weight -1: column weights must be positive'),
    ("table list an object", content(table=TABLE), 'pagrino: json: cannot read "table": want a list, got an object'),
]
# Texts that are no JSON at all.
WRONG_TEXT = [
    ("a tab inside a string", '{"pages": {"1": {"content": {"text": [{"value": "a\tb"}]}}}}',
     "pagrino: invalid JSON encoding detected."),
    ("a comma too many", '{"pages": {},}', "pagrino: invalid JSON encoding detected."),
]
for label, d, message in WRONG:
    text = json.dumps(d)
    rc, err, made = compose(text, "wrong")
    check("composer refuses: " + label, rc != 0 and message in err and not made,
          "status %d, made %s, stderr %r" % (rc, made, err))
    check("schema rejects: " + label, bool(schema_errors(text)), "accepted " + text)
for label, text, message in WRONG_TEXT:
    rc, err, made = compose(text, "wrong")
    check("composer refuses: " + label, rc != 0 and message in err and not made,
          "status %d, stderr %r" % (rc, err))
    check("schema rejects: " + label, bool(schema_errors(text)), "accepted " + text)

# What only the composer can tell: names declared elsewhere, installed fonts, the page box a
# crop leaves, numbers that JSON Schema counts as integers. The schema accepts these; the
# reference says so.
COMPOSER_ONLY = [
    ("font not installed", font(name="helvetica"), 'pagrino: font helvetica is unsupported, please refer to "pagrino fonts list".'),
    ("font size 14.0", font(size=14.0), 'pagrino: json: cannot read "size": want an integer, got 14.0'),
    ("unknown named font", font(name="$nosuch", size=None), "pagrino: unknown font name nosuch"),
    ("unknown named margin", box(margin={"name": "$nosuch"}), "pagrino: unknown named margin nosuch"),
    ("unknown named text box", box(name="$nosuch", font=None), "pagrino: unknown named text nosuch"),
    ("unknown named colour", doc(bgCol="$nosuch"), "pagrino: invalid color constant"),
    ("unknown named border of a text box", box(border={"name": "$nosuch"}), "pagrino: unknown named border nosuch"),
    ("unknown named border of the frame", doc(border={"name": "$nosuch"}), "pagrino: unknown named border nosuch"),
    ("unknown named padding", box(padding={"name": "$nosuch"}), "pagrino: unknown named padding nosuch"),
    ("unknown named box", content(box=[{"name": "$nosuch"}]), "pagrino: unknown named box nosuch"),
    ("page 1 and 01", doc(pages={"1": BASE["pages"]["1"], "01": BASE["pages"]["1"]}), "pagrino: page number 1 given twice: 01, 1"),
    ("crop leaves no page", doc(crop="0.6"), "pagrino: crop box of -119 x -168.4 points is out of range"),
    ("regions nine deep", nested_regions(9), "pagrino: regions lie more than 8 deep inside each other"),
    ("unknown named file", content(image=[{"src": "$logo"}]), "pagrino: unknown named file logo"),
    ("unknown named folder", content(image=[{"src": "$img/a.png"}]), "pagrino: unknown named folder img"),
    ("named file without a name", content(image=[{"src": "$"}]), "pagrino: invalid file reference $"),
    ("files names differing in case only", doc(files={"Logo": "a.png", "logo": "b.png"}), 'pagrino: "files" names one entry twice: Logo, logo'),
    ("unknown named border of an image", content(image=[{"src": "a.png", "border": {"name": "$b"}}]), "pagrino: unknown named border b"),
    ("duplicate field ids", content(textfield=[{"id": "a"}], checkbox=[{"id": "a"}]), "pagrino: page 1, checkbox a: duplicate form field id a, first given on page 1"),
    ("radio value not among its buttons", content(radiobuttongroup=[{"id": "r", "buttons": ["Yes", "No"], "value": "yes"}]), "pagrino: page 1, radiobuttongroup r: radio value yes is not among its buttons"),
    ("list value not among its options", content(listbox=[{"id": "l", "options": ["CT"], "value": "PET"}]), "pagrino: page 1, listbox l: value PET is not among its options"),
    ("installed font in a field", content(textfield=[{"id": "t", "font": {"name": "Roboto-Regular", "size": 9}}]), "pagrino: page 1, textfield t: font Roboto-Regular is not a standard font; form fields take the 14 standard fonts only"),
    ("date default not in the date layout", dict(content(datefield=[{"id": "d", "value": "1980-03-21"}]), dateFormat="%d/%m/%Y"), "pagrino: page 1, datefield d: default 1980-03-21 does not match the date format %d/%m/%Y"),
    ("date layout with a time", dict(content(datefield=[{"id": "d"}]), dateFormat="%d/%m/%Y %H:%M"), "pagrino: page 1, datefield d: date format %d/%m/%Y %H:%M cannot be declared to viewers"),
    ("radio group without buttons", content(radiobuttongroup=[{"id": "r"}]), "pagrino: page 1, radiobuttongroup r: radio group without buttons"),
    ("unknown named field", content(textfield=[{"id": "t", "name": "$wide"}]), "pagrino: page 1, textfield t: unknown named textfield wide"),
    ("unknown named field group", content(fieldgroup=[{"name": "$patient"}]), "pagrino: page 1, fieldgroup 1: unknown named fieldgroup patient"),
    ("table row with more cells than columns", tbl(rows=[["a", "b", "c"]]), "pagrino: page 1, table 1: row 1 has more cells than the table's 2 columns"),
    ("table span past the edge", tbl(rows=[["a", {"value": "b", "colSpan": 2}]]), "pagrino: page 1, table 1: row 1, cell 2: its span runs past the table's edge"),
    ("table span over another span", tbl(cols=[1, 1, 1], rows=[["a", {"value": "b", "rowSpan": 2}, "c"], [{"value": "d", "colSpan": 2}, "e"]]), "pagrino: page 1, table 1: row 2, cell 1: its span runs over another span"),
    ("unknown named table", tbl(name="$nosuch"), 'pagrino: page 1, table 1 "$nosuch": unknown named table nosuch'),
    ("table wider than its content box", tbl(width=700), "pagrino: page 1, table 1: width 700.00 is wider than its content box (595.00 from the table's position)"),
    ("table row taller than a page", tbl(rows=[["a", "x\n" * 80]]), "pagrino: page 1, table 1: row 1 is taller than a page (924.80 > 842.00)"),
]
for label, d, message in COMPOSER_ONLY:
    text = json.dumps(d)
    rc, err, made = compose(text, "only")
    check("composer alone refuses: " + label, rc != 0 and message in err and not made,
          "status %d, stderr %r" % (rc, err))
    check("schema cannot tell: " + label, not schema_errors(text), "now rejected: move it to WRONG")

# Right descriptions in unusual letter cases: the composer draws them, the canonicalised
# description validates, and without canonicalising the schema would have refused them.
RIGHT = [
    ("keys in upper case", {"PAGES": {"1": {"CONTENT": {"TEXT": [
        {"VALUE": "x", "ANCHOR": "C", "FONT": {"NAME": "Helvetica", "SIZE": 12}}]}}}}),
    ("keys in mixed case, names in any case", {
        "Paper": "A5L", "ORIGIN": "UpperLeft", "ContentBOX": True, "bgcol": "LightGray",
        "Colors": {"Brand": "#005eb8"}, "FONTS": {"Body": {"Name": "Times-Roman", "Size": 11, "Col": "$BRAND"}},
        "Margins": {"margin": {"Width": 30}, "Narrow": {"TOP": 5, "Left": 5}},
        "Pages": {"1": {"Content": {"Guides": [{"POS": [10, 10]}], "Text": [
            {"Value": "a", "Anchor": "TopLeft", "Font": {"Name": "$Body"}, "Margin": {"NAME": "$Narrow"}},
            {"Value": "b", "Pos": [20, 40], "Align": "RIGHT", "Width": 100, "BgCol": "0.9 0.9 0.9",
             "Font": {"Name": "Courier", "Size": 9, "COL": "Red"}}]}}}}),
    ("regions in any case, parts of the orient", {"pages": {"1": {"Content": {"Regions": {
        "Orient": "HOR", "Divider": {"AT": 0.3, "Width": 1}, "TOP": {"Text": [
            {"Value": "x", "Anchor": "c", "Font": {"Name": "Helvetica", "Size": 9}}]},
        "Bottom": {"Regions": {"orient": "Vert", "Left": {}}}}}}}}),
    ("a long s for the s of a key", {"pages": {"1": {"content": {"text": [
        {"value": "x", "anchor": "bc", "font": {"name": "Helvetica", "\u017fize": 12}}]}}}}),
    ("a table's and its cells' keys in other cases", {"Tables": {"t": {"COLS": [1, 2]}}, "pages": {"1": {"content": {"Table": [
        {"Name": "$t", "Font": {"Name": "Helvetica", "Size": 9}, "AltCol": "LightGray",
         "Header": {"ROWS": [["a", "b"]], "Repeat": True},
         "ROWS": [[{"Value": "x", "ColSpan": 2, "ALIGN": "R", "VAlign": "M"}], ["y", "z"]]}]}}}}),
]
for label, d in RIGHT:
    text = json.dumps(d)
    rc, err, made = compose(text, "right")
    check("composer draws: " + label, rc == 0 and made, "status %d, stderr %r" % (rc, err))
    errors = schema_errors(text)
    check("schema accepts, canonicalised: " + label, not errors, "; ".join(errors[:3]))
    check("schema refuses it as written: " + label, not validator.is_valid(d))

print("%d failed" % failures)
sys.exit(1 if failures else 0)
