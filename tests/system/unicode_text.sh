#!/usr/bin/env bash
# Text beyond the standard fonts, end to end: each script through `pagrino create` in an
# installed TrueType font and through `wendmark -address`, every PDF checked by qpdf, its fonts
# by pdffonts (embedded, subset, with a ToUnicode map), its text by pdftotext, and the glyphs
# of the cover sheet by rendering the page.
set -uo pipefail
pagrino=$1
wendmark=$2
dejavu=$3
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"
cd "$work" || exit 1

# The font checks of a file: one font, embedded as a subset with a ToUnicode map.
font_ok() { # pdf, font name
  pdffonts "$1" | python3 -c '
import re, sys
rows = sys.stdin.read().splitlines()[2:]
ok = len(rows) == 1 and re.match(r"[A-Z]{6}\+" + re.escape(sys.argv[1]) +
     r"\s+CID TrueType\s+Identity-H\s+yes\s+yes\s+yes\s", rows[0])
sys.exit(0 if ok else 1)' "$2"
}
# pdftotext gives back exactly the lines written, in their composed form (NFC): a glyph drawn for
# a letter and its marks stands for the one precomposed letter. Around right-to-left text it
# puts directional embedding marks of its own; they are not part of the text.
text_ok() { # pdf, text with \n between lines
  pdftotext -layout "$1" - | python3 -c '
import sys, unicodedata
got = [l.strip().translate({c: None for c in range(0x202A, 0x202F)})
       for l in sys.stdin.read().splitlines() if l.strip()]
want = unicodedata.normalize("NFC", sys.argv[1]).split("\n")
print("pdftotext:", got) if got != want else None
sys.exit(0 if got == want else 1)' "$2"
}

"$pagrino" fonts install "$dejavu" >out.txt 2>err.txt
check "DejaVu Sans installed" test "$(cat out.txt):$(cat err.txt)" = "installed DejaVuSans:"

# name | font | right to left | text (\n between lines)
cases='welsh|Roboto-Regular|false|Ysbyty Gwynedd, Tŷ Glas, Ŵyn
polish|Roboto-Regular|false|Łódź, ul. Żeromskiego
greek|Roboto-Regular|false|Καλημέρα κόσμε
cyrillic|Roboto-Regular|false|Здравствуй, мир\nЁлка
combining|Roboto-Regular|false|q̇ ṇ́ café café
ligature|Roboto-Regular|false|office ffi
hebrew|DejaVuSans|true|שלום עולם
arabic|DejaVuSans|true|مرحبا بالعالم'
while IFS='|' read -r name font rtl text; do
  text=$(printf '%b' "$text")
  python3 - "$font" "$rtl" "$text" >"$name.json" <<'PY'
import json, sys
font, rtl, text = sys.argv[1], sys.argv[2] == "true", sys.argv[3]
print(json.dumps({"paper": "A4", "fonts": {"f": {"name": font, "size": 14}},
                  "margin": {"width": 60}, "pages": {"1": {"content": {"text": [
                      {"value": text, "anchor": "l", "rtl": rtl, "font": {"name": "$f"}}]}}}},
                 ensure_ascii=False))
PY
  "$pagrino" create "$name.json" "$name.pdf" >out.txt 2>err.txt
  check "$name: made without a word" bash -c "test $? -eq 0 && test ! -s out.txt && test ! -s err.txt"
  check "$name: qpdf --check" bash -c "qpdf --check '$name.pdf' >qpdf.txt 2>&1 && ! grep -qi warning qpdf.txt"
  check "$name: $font embedded as a subset with ToUnicode" font_ok "$name.pdf" "$font"
  check "$name: pdftotext gives the text back" text_ok "$name.pdf" "$text"
  # The same text as a cover sheet: wendmark falls back to the built-in Roboto by itself when
  # Helvetica's encoding lacks a character (the ligature's letters are all in it).
  if [ "$font" = Roboto-Regular ]; then
    mkdir "sheet-$name"
    (cd "sheet-$name" && "$wendmark" -address "${text//$'\n'/\\n}" >out.txt 2>err.txt)
    check "$name sheet: status 0, nothing on stderr" \
      bash -c "test $? -eq 0 && test ! -s 'sheet-$name/err.txt'"
    if [ "$name" = ligature ]; then
      check "$name sheet: Helvetica as before" bash -c \
        "pdffonts 'sheet-$name/QVX.pdf' | tail -n +3 | grep -Eq '^Helvetica +Type 1 +WinAnsi '"
    else
      check "$name sheet: Roboto embedded as a subset with ToUnicode" \
        font_ok "sheet-$name/QVX.pdf" Roboto-Regular
    fi
    check "$name sheet: pdftotext gives the text back" text_ok "sheet-$name/QVX.pdf" "$text"
  fi
done <<<"$cases"

# The ligature: "office ffi" is ten letters in six glyphs, "ffi" shaped to one.
qpdf --qdf --object-streams=disable ligature.pdf ligature-qdf.pdf
check "ligature: ffi is one glyph" python3 - ligature-qdf.pdf <<'PY'
import re, sys
content = open(sys.argv[1], "rb").read()
shows = re.findall(rb"<([0-9A-Fa-f]*)> Tj", content)
sys.exit(0 if len(shows) == 1 and len(shows[0]) == 6 * 4 else 1)
PY

# The Welsh cover sheet: the address in the built-in Roboto at the place and size of the
# Helvetica one, status 0 and nothing on stderr.
mkdir sheet && cd sheet || exit 1
"$wendmark" -address 'Ysbyty Gwynedd \nPenrhosgarnedd \nBangor, Tŷ Glas \nLL57 2PW' >out.txt 2>err.txt
check "Welsh sheet: status 0" test $? -eq 0
check "Welsh sheet: nothing on stderr" test ! -s err.txt
check "Welsh sheet: qpdf --check" bash -c 'qpdf --check QVX.pdf >qpdf.txt 2>&1 && ! grep -qi warning qpdf.txt'
check "Welsh sheet: Roboto embedded as a subset with ToUnicode" font_ok QVX.pdf Roboto-Regular
check "Welsh sheet: pdftotext gives the four lines" \
  text_ok QVX.pdf $'Ysbyty Gwynedd\nPenrhosgarnedd\nBangor, Tŷ Glas\nLL57 2PW'
# At 72 dpi a pixel is a point. Roboto 14 has a line height of 16.40625 and an ascent of 12.99:
# the first baseline is at 641 (row 201 from the top), the next ones 16.4 points lower each.
# Every line must have ink between its baseline's row less the cap height and a descender
# below it, starting at x 70; nothing else on the page has any.
pdftoppm -r 72 -gray QVX.pdf page
check "Welsh sheet: each line's glyphs stand where the layout put them" python3 - page-1.pgm <<'PY'
import sys
from pgm import dark_pixels
w, h, dark = dark_pixels(sys.argv[1])
ok = w == 595 and h == 842 and bool(dark)
for n in range(4):
    base = 842 - (641 - n * 16.40625)
    band = [(x, y) for x, y in dark if base - 13 <= y <= base + 4]
    ok = ok and bool(band) and 69 <= min(x for x, _ in band) <= 73
inside = all(69 <= x <= 250 and 842 - 656 <= y <= 842 - 586 for x, y in dark)
print("ink", min(x for x, _ in dark), min(y for _, y in dark), max(x for x, _ in dark),
      max(y for _, y in dark)) if dark else print("no ink")
sys.exit(0 if ok and inside else 1)
PY
cd .. || exit 1

# A character no font of the sheet has: a WARN line naming it and status 1, the sheet made.
mkdir missing && cd missing || exit 1
"$wendmark" -address 'Road \u4e2d' >out.txt 2>err.txt
check "missing character: status 1" test $? -eq 1
check "missing character: one WARN line naming it" grep -Eqx \
  '[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} WARN: pagrino: page 1: Roboto-Regular cannot show U\+4E2D' err.txt
check "missing character: the sheet is made" test -s QVX.pdf
check "missing character: the text still copies as written" text_ok QVX.pdf 'Road 中'
cd .. || exit 1

# An address the standard encoding covers stays in Helvetica, not embedded.
mkdir plain && cd plain || exit 1
"$wendmark" -address 'Café \u20ac5' >/dev/null 2>err.txt
check "covered address: Helvetica as before" bash -c \
  "test ! -s err.txt && pdffonts QVX.pdf | tail -n +3 | grep -Eq '^Helvetica +Type 1 +WinAnsi +no +no +no '"
cd .. || exit 1

finish
