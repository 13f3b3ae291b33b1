#!/usr/bin/env bash
# End-to-end runs of wendmark -address (no network): the PDF it leaves, what it prints, the
# files it leaves behind in each failure.
set -uo pipefail
wendmark=$1
pagrino=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
banner=$'Wendmark\nhttps://wendmark.example.org/\nversion 1.01\n-----------------------------------------\n'

# 1. The address sheet: four lines, nothing on stderr, status 0, a valid PDF.
mkdir "$work/a" && cd "$work/a"
"$wendmark" -address 'Name \nLine 1 \nTown \nAB1 2CD' >out.txt 2>err.txt
rc=$?
check "address run exits 0" test "$rc" -eq 0
check "stdout is the banner alone" test "$(cat out.txt)" = "$(printf '%s' "$banner")"
check "stderr is empty" test ! -s err.txt
check "QVX.pdf written" test -s QVX.pdf
check "temp__.json removed" test ! -e temp__.json
check "qpdf --check passes" bash -c 'qpdf --check QVX.pdf >qpdf.txt 2>&1 && ! grep -qi warning qpdf.txt'
pdftotext -layout QVX.pdf text.txt
check "pdftotext gives the four lines" python3 - text.txt <<'PY'
import sys
lines = [l.strip() for l in open(sys.argv[1]).read().splitlines() if l.strip()]
sys.exit(0 if lines == ["Name", "Line 1", "Town", "AB1 2CD"] else 1)
PY
# Rendered at 72 dpi one pixel is one point: the block starts at x 70 and spans page heights
# 588.4 to 653.2, i.e. rows 189 to 254 from the top (centre of the content box 421, raised 200).
pdftoppm -r 72 -gray QVX.pdf page
check "rendering shows the block on the left, 200 points above the centre" python3 - page-1.pgm <<'PY'
import sys
from pgm import dark_pixels
w, h, dark = dark_pixels(sys.argv[1])
xs = [x for x, _ in dark]; ys = [y for _, y in dark]
ok = w == 595 and h == 842 and dark and 69 <= min(xs) <= 75 and max(xs) < 200 \
     and 186 <= min(ys) <= 200 and 240 <= max(ys) <= 256
print("bbox", min(xs), min(ys), max(xs), max(ys)) if dark else print("no ink")
sys.exit(0 if ok else 1)
PY
check "settings folder prepared" test -f "$XDG_CONFIG_HOME/pagrino/config.yml"

# 2. -ods names the file, upper-cased; the typed address keeps its placeholders.
mkdir "$work/b" && cd "$work/b"
"$wendmark" -ods qvx1 -address 'Page %p, 100%% \n50% off' >/dev/null 2>err.txt
check "run with -ods exits 0" test $? -eq 0
check "temp__.json removed after run" test ! -e temp__.json
check "file named after the upper-cased code" test -s QVX1.pdf
check "typed placeholders expanded" test "$(sheet_text QVX1.pdf | tr '\n' '|')" = "Page 1, 100%|50 off|"

# 3. A typed address that is not the content of one JSON string: refused before any file is
#    made, with the character and what to write for it; status 1, nothing made, not even the
#    settings folder.
mkdir "$work/c" && cd "$work/c"
for address in 'A "quoted" B' 'x", "hide": true, "value": "INJECTED' $'A\tB' 'C:\x'; do
  XDG_CONFIG_HOME="$work/c-cfg" "$wendmark" -address "$address" >out.txt 2>err.txt
  rc=$?
  check "invalid address exits 1: $address" test "$rc" -eq 1
  check "stdout is the banner alone: $address" test "$(cat out.txt)" = "$(printf '%s' "$banner")"
  check "one warning line: $address" bash -c "test \$(wc -l <err.txt) -eq 1 && grep -Eq '${warn_re}-address: character [0-9]+ ' err.txt"
  check "nothing made: $address" test "$(ls -A | tr '\n' ' ')" = "err.txt out.txt "
  check "no settings folder: $address" test ! -e "$work/c-cfg"
done
check "the quotation mark named, and its escape" grep -q 'WARN: -address: character 3 is a quotation mark, which would end the text; write \\" for it$' <(XDG_CONFIG_HOME="$work/c-cfg" "$wendmark" -address 'A "quoted" B' 2>&1)
check "the tab named, and its escape" grep -q 'WARN: -address: character 2 is a tab, which cannot stand in the text as it is; write \\t for it$' <(XDG_CONFIG_HOME="$work/c-cfg" "$wendmark" -address $'A\tB' 2>&1)

# 4. A read-only working folder: the description cannot be made, so there is nothing to
#    compose or remove: one warning, status 1, no PDF. What the run prints goes outside the
#    folder, which takes no new file.
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$work/d" && cd "$work/d" && chmod a-w .
  "$wendmark" -address 'X' >/dev/null 2>"$work/d.err"
  rc=$?
  chmod u+w .
  check "read-only folder exits 1" test "$rc" -eq 1
  check "one warning line, the open failure" \
    bash -c "test \$(wc -l <'$work/d.err') -eq 1 && grep -q 'WARN: open temp__.json: Permission denied' '$work/d.err'"
  check "no PDF" test ! -e QVX.pdf
  check "the folder is left empty" test -z "$(ls -A)"
else
  # Root ignores write bits: a folder named temp__.json stands in for the failure to create.
  mkdir -p "$work/d/temp__.json/x" && cd "$work/d"
  "$wendmark" -address 'X' >/dev/null 2>err.txt
  rc=$?
  check "unwritable description exits 1" test "$rc" -eq 1
  check "one warning line, the open failure" \
    bash -c "test \$(wc -l <err.txt) -eq 1 && grep -q 'WARN: open temp__.json: File exists' err.txt"
  check "the folder is left as it was" test -d temp__.json/x
  check "no PDF" test ! -e QVX.pdf
fi

# 5. Settings that cannot be prepared end the run with their line; nothing of the run is left.
mkdir -p "$work/e/cfg/pagrino" && cd "$work/e"
echo older >QVX1.pdf
printf 'validationMode: ValidationRelaxed\neol: X\nunit: points\nencryptKeyLength: 256\n' \
  >"$work/e/cfg/pagrino/config.yml"
XDG_CONFIG_HOME="$work/e/cfg" "$wendmark" -address 'X' >/dev/null 2>err.txt
rc=$?
check "settings failure exits 1" test "$rc" -eq 1
check "settings failure line" test "$(cat err.txt)" = "pagrino: config dir problem: invalid eol: X"
check "no PDF made" test ! -e QVX.pdf
XDG_CONFIG_HOME="$work/e/cfg" "$wendmark" -ods QVX1 -address 'X' >/dev/null 2>&1
check "an older PDF of the same name is untouched" test "$(cat QVX1.pdf)" = older
check "nothing of the runs left behind" test "$(ls -A | tr '\n' ' ')" = "QVX1.pdf cfg err.txt "

# 5b. A font file that cannot be read is left out with one WARN line; the sheet needs no user
# font and is made, status 0.
mkdir -p "$work/e2/cfg/pagrino/fonts" && cd "$work/e2"
echo junk >"$work/e2/cfg/pagrino/fonts/Fake.pgf"
XDG_CONFIG_HOME="$work/e2/cfg" "$wendmark" -address 'X' >/dev/null 2>err.txt
rc=$?
check "bad font file: exits 0" test "$rc" -eq 0
check "bad font file: one WARN line naming it" bash -c "test \$(wc -l <err.txt) -eq 1 && grep -Eq '${warn_re}pagrino: font left out: $work/e2/cfg/pagrino/fonts/Fake.pgf: not a prepared font \\(bad magic\\)\$' err.txt"
check "bad font file: the sheet is made" test -s QVX.pdf

# 5c. A damaged prepared file of the built-in font: the program's own copy draws the address as
# written, so the sheet is made with one WARN line and the step does not fail.
mkdir -p "$work/e3" && cd "$work/e3"
XDG_CONFIG_HOME="$work/e3/cfg" "$wendmark" -ods W1 -address 'Ffordd ŵ' >/dev/null 2>err.txt
regular="$work/e3/cfg/pagrino/fonts/Roboto-Regular.pgf"
check "built-in font prepared on first use" test -s "$regular"
python3 - "$regular" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, "rb").read())
b[len(b) // 2] ^= 0x08
open(p, "wb").write(b)
PY
XDG_CONFIG_HOME="$work/e3/cfg" "$wendmark" -ods W2 -address 'Ffordd ŵ' >/dev/null 2>err.txt
rc=$?
check "damaged built-in font: exits 0" test "$rc" -eq 0
check "damaged built-in font: one WARN line naming the file" bash -c "test \$(wc -l <err.txt) -eq 1 && grep -Eq '${warn_re}pagrino: $regular: damaged prepared font \\(checksum mismatch\\); the program.s own copy of Roboto-Regular is used instead\$' err.txt"
check "damaged built-in font: the sheet is made" bash -c "test -s W2.pdf && pdftotext W2.pdf - | grep -q 'Ffordd ŵ'"

# 6. A code that names anything but a plain file in this folder: refused before the look-up
#    and before any file work; nothing made here, beside here, in a folder the code names or in
#    the settings. Without -address the run would ask the directory: stdout stays the banner
#    (no status line) and the one warning is the refusal.
mkdir -p "$work/g/work/A" && cd "$work/g/work"
for code in '../x' '/' 'a/b' '..\x' $'A\e[31m/B'; do
  for address in 'A' ''; do
    set -- -ods "$code"
    [ -n "$address" ] && set -- "$@" -address "$address"
    XDG_CONFIG_HOME="$work/g/cfg" "$wendmark" "$@" >../out.txt 2>../err.txt
    rc=$?
    what="-ods $(printf '%q' "$code")${address:+ -address $address}"
    check "$what exits 1" test "$rc" -eq 1
    check "$what: stdout is the banner alone" test "$(cat ../out.txt)" = "$(printf '%s' "$banner")"
    check "$what: one warning, the refusal" bash -c "test \$(wc -l <../err.txt) -eq 1 && grep -Eq '${warn_re}-ods .*: the code holds .*; it names the sheet, which must be a plain file in this folder\$' ../err.txt"
    check "$what: no control bytes on stderr" bash -c "! LC_ALL=C grep -q \$'\\x1b' ../err.txt"
    check "$what: nothing made" test "$(ls -A | tr '\n' ' ')|$(ls -A A)|$(ls -A .. | tr '\n' ' ')" = "A ||err.txt out.txt work "
  done
done
check "the escaped code and its control character named" grep -qF 'WARN: -ods A\x1b[31M/B: the code holds the control character \x1b; ' <(XDG_CONFIG_HOME="$work/g/cfg" "$wendmark" -ods $'A\e[31m/B' 2>&1)
# On Linux the names that Windows keeps for devices, drives and streams are plain names.
for code in NUL com1 'c:x' 'x.'; do
  XDG_CONFIG_HOME="$work/g/cfg" "$wendmark" -ods "$code" -address 'A' >/dev/null 2>../err.txt
  rc=$?
  name="$(printf '%s' "$code" | tr '[:lower:]' '[:upper:]').pdf"
  check "-ods $code makes $name here" bash -c "test $rc -eq 0 && test ! -s ../err.txt && test -f '$name' && rm '$name'"
done

# 7. pagrino create on the same kind of description: silent success, same checks.
mkdir "$work/f" && cd "$work/f"
cp "$here/../fixtures/cover_sheet.json" desc.json
"$pagrino" create desc.json out.pdf >out.txt 2>err.txt
check "pagrino create exits 0 silently" bash -c "test $? -eq 0 && test ! -s out.txt && test ! -s err.txt"
check "pagrino output passes qpdf" bash -c 'qpdf --check out.pdf >/dev/null 2>&1'
"$pagrino" create missing.json out2.pdf >/dev/null 2>err.txt
check "pagrino create reports a missing description" bash -c "grep -q '^open missing.json: ' err.txt && test ! -e out2.pdf"

# 7. The longest real organisation names: a line too wide for the page is broken to the content
# box, so every word lies inside the crop box [10 10 585 832] and comes back whole; a name that
# the edge correction keeps on the page stays one line.
long_names=(
  "NHS BATH AND NORTH EAST SOMERSET, SWINDON AND WILTSHIRE INTEGRATED CARE BOARD"
  "NHS BEDFORDSHIRE, LUTON AND MILTON KEYNES INTEGRATED CARE BOARD"
  "BIRMINGHAM AND SOLIHULL MENTAL HEALTH NHS FOUNDATION TRUST"
)
for i in "${!long_names[@]}"; do
  mkdir "$work/long$i" && cd "$work/long$i"
  "$wendmark" -address "${long_names[$i]}\nJENNER HOUSE, UNIT E3, LANGLEY PARK\nCHIPPENHAM\nSN15 1GG" \
    >/dev/null 2>err.txt
  check "long name $i: status 0, nothing on stderr" bash -c "test $? -eq 0 && test ! -s err.txt"
  pdftotext -bbox QVX.pdf words.html
  check "long name $i: every word inside the crop box, none lost" python3 - words.html \
    "${long_names[$i]} JENNER HOUSE, UNIT E3, LANGLEY PARK CHIPPENHAM SN15 1GG" "$i" <<'PY'
import re, sys
html = open(sys.argv[1], encoding="utf-8").read()
words = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', html)
inside = all(10 <= float(a) and float(c) <= 585 and 10 <= float(b) and float(d) <= 832
             for a, b, c, d, _ in words)
text = " ".join(w for *_, w in words).replace("&amp;", "&")
lines = sorted({round(float(b), 1) for _, b, *_ in words})
# The two board names (660 and 546 points) take two lines; the trust (487 points) one.
want_lines = 4 if sys.argv[3] == "2" else 5
ok = inside and text == sys.argv[2] and len(lines) == want_lines
print("words", [(a, c, w) for a, b, c, d, w in words], "lines", len(lines)) if not ok else None
sys.exit(0 if ok else 1)
PY
done

finish
