#!/usr/bin/env python3
"""Generates src/composer/pageFonts/standardFontTables.cpp from the Adobe Font Metrics files in
src/composer/pageFonts/afm/ (the metrics of the 14 standard Type 1 fonts, with Adobe's notices).

  scripts/gen_font_tables.py           # writes the file
  scripts/gen_font_tables.py --check   # fails when the committed file differs (CI)

The output is committed; rerun when the AFM files or this script change."""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AFM_DIR = os.path.join(ROOT, "src", "composer", "pageFonts", "afm")
OUT = os.path.join(ROOT, "src", "composer", "pageFonts", "standardFontTables.cpp")

FONTS = [
    "Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique",
    "Helvetica", "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Symbol", "Times-Bold", "Times-BoldItalic", "Times-Italic", "Times-Roman", "ZapfDingbats",
]

# WinAnsiEncoding glyph names for the codes that the composer measures (32..255 without
# 127, 129, 141, 143, 144, 157, 160 and 173).
WIN_ANSI = {}
for code, name in enumerate(
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft "
    "parenright asterisk plus comma hyphen period slash zero one two three four five six "
    "seven eight nine colon semicolon less equal greater question at".split(), 32):
    WIN_ANSI[code] = name
for i in range(26):
    WIN_ANSI[65 + i] = chr(65 + i)
    WIN_ANSI[97 + i] = chr(97 + i)
for code, name in zip([91, 92, 93, 94, 95, 96],
                      "bracketleft backslash bracketright asciicircum underscore grave".split()):
    WIN_ANSI[code] = name
for code, name in zip([123, 124, 125, 126], "braceleft bar braceright asciitilde".split()):
    WIN_ANSI[code] = name
for code, name in {
    128: "Euro", 130: "quotesinglbase", 131: "florin", 132: "quotedblbase", 133: "ellipsis",
    134: "dagger", 135: "daggerdbl", 136: "circumflex", 137: "perthousand", 138: "Scaron",
    139: "guilsinglleft", 140: "OE", 142: "Zcaron", 145: "quoteleft", 146: "quoteright",
    147: "quotedblleft", 148: "quotedblright", 149: "bullet", 150: "endash", 151: "emdash",
    152: "tilde", 153: "trademark", 154: "scaron", 155: "guilsinglright", 156: "oe",
    158: "zcaron", 159: "Ydieresis",
}.items():
    WIN_ANSI[code] = name
for code, name in enumerate(
    "exclamdown cent sterling currency yen brokenbar section dieresis copyright ordfeminine "
    "guillemotleft logicalnot".split(), 161):
    WIN_ANSI[code] = name
for code, name in enumerate(
    "registered macron degree plusminus twosuperior threesuperior acute mu paragraph "
    "periodcentered cedilla onesuperior ordmasculine guillemotright onequarter onehalf "
    "threequarters questiondown Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla "
    "Egrave Eacute Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde "
    "Ograve Oacute Ocircumflex Otilde Odieresis multiply Oslash Ugrave Uacute Ucircumflex "
    "Udieresis Yacute Thorn germandbls agrave aacute acircumflex atilde adieresis aring ae "
    "ccedilla egrave eacute ecircumflex edieresis igrave iacute icircumflex idieresis eth "
    "ntilde ograve oacute ocircumflex otilde odieresis divide oslash ugrave uacute "
    "ucircumflex udieresis yacute thorn ydieresis".split(), 174):
    WIN_ANSI[code] = name


def fail(msg):
    sys.exit("gen_font_tables: " + msg)


def read_afm(font):
    path = os.path.join(AFM_DIR, font + ".afm")
    bbox, metrics, declared = None, [], None
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("FontBBox"):
                bbox = [int(v) for v in line.split()[1:5]]
            elif line.startswith("StartCharMetrics"):
                declared = int(line.split()[1])
            elif line.startswith("C "):
                fields = {}
                for part in line.split(";"):
                    words = part.split()
                    if words:
                        fields[words[0]] = words[1:]
                metrics.append((int(fields["C"][0]), int(fields["WX"][0]), fields["N"][0]))
    if bbox is None or declared != len(metrics):
        fail("%s: no FontBBox or char metrics count mismatch" % path)
    return bbox, metrics


def c_array(ctype, name, values, per_line):
    out = ["static const %s %s[%d] = {" % (ctype, name, len(values))]
    for i in range(0, len(values), per_line):
        out.append("    " + " ".join("%s," % v for v in values[i:i + per_line]))
    out.append("};")
    return "\n".join(out)


def quoted(name):
    return "nullptr" if name is None else '"%s"' % name


def main():
    afm = {font: read_afm(font) for font in FONTS}
    if len(WIN_ANSI) != 216:
        fail("WinAnsi table has %d codes" % len(WIN_ANSI))

    latin_names = sorted({n for f in FONTS if f not in ("Symbol", "ZapfDingbats")
                          for _, _, n in afm[f][1]})
    for f in FONTS:
        if f in ("Symbol", "ZapfDingbats"):
            continue
        if sorted(n for _, _, n in afm[f][1]) != latin_names:
            fail("%s does not have the common glyph list" % f)
    for code, n in WIN_ANSI.items():
        if n not in latin_names:
            fail("WinAnsi glyph %s (code %d) missing from the fonts" % (n, code))

    parts = []
    # Width tables, shared between faces whose widths are identical.
    width_tables = {}  # tuple of widths -> C name
    font_widths = {}
    font_names_table = {}
    for f in FONTS:
        metrics = afm[f][1]
        if f in ("Symbol", "ZapfDingbats"):
            names = sorted(n for _, _, n in metrics)
            table = "k%sGlyphNames" % f
            parts.append(c_array("char* const", table, [quoted(n) for n in names], 6))
            font_names_table[f] = (table, len(names))
        else:
            names = latin_names
            font_names_table[f] = ("kLatinGlyphNames", len(names))
        wx = {n: w for _, w, n in metrics}
        widths = tuple(wx[n] for n in names)
        if widths not in width_tables:
            width_tables[widths] = "kWidths" + f.replace("-", "")
            parts.append(c_array("std::uint16_t", width_tables[widths], list(widths), 16))
        font_widths[f] = width_tables[widths]

    # Built-in encodings of Symbol and ZapfDingbats from their C codes.
    encodings = {}
    for f in ("Symbol", "ZapfDingbats"):
        enc = [None] * 256
        for code, _, n in afm[f][1]:
            # ZapfDingbats' ornaments at 128..141 are left out of the measured encoding,
            # which keeps 188 codes (189 for Symbol).
            if code >= 32 and not (f == "ZapfDingbats" and 128 <= code <= 141):
                enc[code] = n
        encodings[f] = enc
    win = [WIN_ANSI.get(c) for c in range(256)]

    # Advance width per code, the table the layout reads: the encoding's glyph, 1000 where a
    # code has no glyph (or the font no such glyph). Identical tables are shared.
    code_tables = {}  # tuple of widths -> C name
    font_code_widths = {}
    for f in FONTS:
        wx = {n: w for _, w, n in afm[f][1]}
        enc = encodings.get(f, win)
        widths = tuple(wx.get(enc[c], 1000) if enc[c] else 1000 for c in range(256))
        if widths not in code_tables:
            code_tables[widths] = "kCodeWidths" + f.replace("-", "")
            parts.append(c_array("std::uint16_t", code_tables[widths], list(widths), 16))
        font_code_widths[f] = code_tables[widths]

    latin = c_array("char* const", "kLatinGlyphNames", [quoted(n) for n in latin_names], 6)
    enc_parts = [c_array("char* const", "kWinAnsiGlyphs", [quoted(n) for n in win], 6)]
    for f in ("Symbol", "ZapfDingbats"):
        enc_parts.append(c_array("char* const", "k%sEncoding" % f,
                                 [quoted(n) for n in encodings[f]], 6))

    entries = []
    for f in FONTS:
        bbox = afm[f][0]
        names, count = font_names_table[f]
        enc = "k%sEncoding" % f if f in ("Symbol", "ZapfDingbats") else "kWinAnsiGlyphs"
        entries.append('    {"%s", {%d, %d, %d, %d}, %s, %s, %d, %s, %s},'
                       % (f, bbox[0], bbox[1], bbox[2], bbox[3], names, font_widths[f], count, enc,
                          font_code_widths[f]))

    text = [
        "// Generated by scripts/gen_font_tables.py from the Adobe Font Metrics files in",
        "// src/composer/pageFonts/afm/ (Core 14 AFM 4.1, Copyright (c) 1985-1997 Adobe Systems",
        "// Incorporated, All Rights Reserved; used under Adobe's terms, notices kept in the",
        "// files). Do not edit: change the script or the AFM files and run it again.",
        "// clang-format off",
        "",
        '#include "composer/pageFonts/standardFontTables.h"',
        "",
        "namespace pagrino::corefont {",
        "namespace {",
        "",
        "// Glyph names shared by the Courier, Helvetica and Times faces, in byte order.",
        latin,
        "",
        "\n\n".join(parts),
        "",
        "// Code to glyph name: WinAnsiEncoding for the text faces, the built-in encodings of",
        "// Symbol and ZapfDingbats; nullptr where a code has no entry.",
        "\n\n".join(enc_parts),
        "",
        "} // namespace",
        "",
        "const FontData kFonts[kFontCount] = {",
        "\n".join(entries),
        "};",
        "",
        "} // namespace pagrino::corefont",
        "",
    ]
    text = "\n".join(text)
    if "--check" in sys.argv[1:]:
        sys.exit(check_fresh(OUT, text))
    with open(OUT, "w", encoding="ascii") as f:
        f.write(text)
    print("wrote %s: %d width tables" % (OUT, len(width_tables)))


def check_fresh(path, text):
    with open(path, encoding="ascii") as f:
        if f.read() == text:
            return 0
    print("%s differs from what %s makes: run it again and commit the file"
          % (os.path.relpath(path, ROOT), os.path.relpath(__file__, ROOT)), file=sys.stderr)
    return 1


if __name__ == "__main__":
    main()
