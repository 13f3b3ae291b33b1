#!/usr/bin/env bash
# The Windows programs run as users run them, under wine: the cover sheet from -address (the
# PDF, what is printed, the settings in the user's AppData), letters beyond ASCII on the
# command line and in file names, pagrino's commands, and the exit statuses.
#
#   windows_programs.sh WINE_TEMPLATE wendmark.exe pagrino.exe
#
# The runs take place in a prefix of their own, made from the template: some of them are
# killed, and the test programs' shared prefix should never see a wine process die that way.
set -uo pipefail
template=$1
wendmark=$2
pagrino=$3
here=$(cd "$(dirname "$0")" && pwd)
runner="$here/../../scripts/wine_run.sh"
work=$(mktemp -d)
prefix=$(mktemp -d "$(dirname "$template")/programs-prefix.XXXXXX")
rmdir "$prefix"
trap 'WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1; rm -rf "$work" "$prefix"' EXIT
bash "$here/../../scripts/wine_prefix_copy.sh" "$template" "$prefix" || exit 1
appdata="$prefix/drive_c/users/$(id -un)/AppData/Roaming"
failures=0
check() { # description, condition...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
run() { # program, arguments...: sets rc; output in out.txt and err.txt of the current folder
  "$runner" "$prefix" "$@" >out.txt 2>err.txt
  rc=$?
}
lines_are() { # pdf, expected lines...: the text pdftotext finds, line by line, blanks trimmed
  local pdf=$1; shift
  pdftotext -layout "$pdf" - | python3 -c '
import sys
got = [l.strip() for l in sys.stdin.read().splitlines() if l.strip()]
sys.exit(0 if got == sys.argv[1:] else print(got) or 1)' "$@"
}
banner=$'Wendmark\nhttps://wendmark.example.org/\nversion 1.01\n-----------------------------------------\n\n'

# 1. The address sheet, on first use: the settings folder goes to the user's AppData.
rm -rf "$appdata/pagrino"
mkdir "$work/a" && cd "$work/a" || exit 1
run "$wendmark" -address 'Name \nLine 1 \nTown \nAB1 2CD'
check "address run exits 0" test "$rc" -eq 0
check "stdout is the banner, line feeds only" test "$(od -c out.txt)" = "$(printf '%s' "$banner" | od -c)"
check "stderr is empty" test ! -s err.txt
check "temp__.json removed" test ! -e temp__.json
check "qpdf --check passes" bash -c 'qpdf --check QVX.pdf >qpdf.txt 2>&1 && ! grep -qi warning qpdf.txt'
check "pdftotext gives the four lines" lines_are QVX.pdf "Name" "Line 1" "Town" "AB1 2CD"
check "settings in AppData" test -f "$appdata/pagrino/config.yml"
check "built-in font in AppData" test -s "$appdata/pagrino/fonts/Roboto-Regular.pgf"

# 2. Letters beyond ASCII (and beyond the ANSI code page) in the address and in the code, which
#    names the file.
mkdir "$work/b" && cd "$work/b" || exit 1
run "$wendmark" -ods 'tŷ' -address 'Siân Gwenllïan \n€ 10 \nCaerdydd'
check "non-ASCII run exits 0" test "$rc" -eq 0
check "file named after the upper-cased code" test -s 'TŶ.pdf'
check "non-ASCII lines on the sheet" lines_are 'TŶ.pdf' "Siân Gwenllïan" "€ 10" "Caerdydd"
# Letters the standard font cannot show: the block is drawn in the built-in Roboto, shaped and
# embedded as a subset by the Windows program too.
run "$wendmark" -ods WELSH -address 'Ysbyty Gwynedd \nTŷ Glas, Ŵyn \nŁódź'
check "Welsh run exits 0, nothing on stderr" bash -c "test $rc -eq 0 && test ! -s err.txt"
check "Welsh lines on the sheet" lines_are WELSH.pdf "Ysbyty Gwynedd" "Tŷ Glas, Ŵyn" "Łódź"
check "Roboto embedded as a subset with its character map" bash -c \
  "pdffonts WELSH.pdf | grep -E '^[A-Z]{6}\+Roboto-Regular +CID TrueType +Identity-H +yes +yes +yes'"

# 3. Command-line faults and help.
run "$wendmark" -h
check "help: status 0, usage on stderr" bash -c "test $rc -eq 0 && grep -q '^Usage of ' err.txt"
run "$wendmark" -nope
check "undefined flag: status 2" bash -c "test $rc -eq 2 && head -1 err.txt | grep -qx 'flag provided but not defined: -nope'"

# 4. A folder in the way of the description: the run creates its description new, so it fails
#    with one warning line and leaves the folder as it was; status 1.
mkdir -p "$work/c/temp__.json/x" && cd "$work/c" || exit 1
run "$wendmark" -address 'X'
check "unwritable description exits 1" test "$rc" -eq 1
check "one warning line, the open failure" \
  bash -c "test \$(grep -c ' WARN: ' err.txt) -eq 1 && grep -q 'WARN: open temp__.json: ' err.txt"
check "the folder is left as it was" test -d temp__.json/x
check "no PDF" test ! -e QVX.pdf

# 5. pagrino: fonts, composition, a missing description.
mkdir "$work/d" && cd "$work/d" || exit 1
run "$pagrino" fonts list
check "fonts list: 14 standard fonts and the built-in one, line feeds only" bash -c \
  "test $rc -eq 0 && test \$(wc -l <out.txt) -eq 15 && tail -1 out.txt | grep -qx Roboto-Regular && ! grep -q \$'\r' out.txt"
cp "$here/../fixtures/cover_sheet.json" desc.json
run "$pagrino" create desc.json out.pdf
check "create: status 0, nothing printed" bash -c "test $rc -eq 0 && test ! -s out.txt && test ! -s err.txt"
check "create: qpdf --check passes" bash -c 'qpdf --check out.pdf >/dev/null 2>&1'
run "$pagrino" create missing.json out2.pdf
check "create: a missing description" bash -c "test $rc -eq 1 && grep -q '^open missing.json: ' err.txt && test ! -e out2.pdf"

# 6. Codes that name a device, a drive, a stream or a place outside the folder, and a typed
#    address that is more than one string: refused before any file work, one warning, status 1,
#    nothing made here or beside here.
mkdir -p "$work/e/work/A" && cd "$work/e/work" || exit 1
for args in '-ods NUL' '-ods con.txt' '-ods COM1' '-ods C:x' '-ods Z:\x' '-ods ..\x' '-ods a/b' \
            '-ods x.' '-address A"B'; do
  # shellcheck disable=SC2086 # each line is the option and its value
  "$runner" "$prefix" "$wendmark" $args >../out.txt 2>../err.txt
  rc=$?
  check "$args: status 1" test "$rc" -eq 1
  check "$args: one warning, the refusal" bash -c "test \$(grep -c ' WARN: -\(ods \|address: \)' ../err.txt) -eq 1 && test \$(wc -l <../err.txt) -eq 1"
  check "$args: nothing made" test "$(ls -A | tr '\n' ' ')|$(ls -A A)|$(ls -A .. | tr '\n' ' ')" = "A ||err.txt out.txt work "
done
run "$wendmark" -ods NUL -address A
check "the device named" grep -q 'WARN: -ods NUL: the code names the device NUL on Windows; it names the sheet, which must be a plain file in this folder$' err.txt

# 7. Runs that end without removing their description keep no later run out.
mkdir "$work/f" && cd "$work/f" || exit 1
( "$runner" "$prefix" "$wendmark" -ods CLOSED -address '中文' 2>&1 >/dev/null
  echo $? >"$work/closed.rc" ) | true
check "closed standard error: status 1, the description removed" \
  bash -c "test \"\$(cat '$work/closed.rc')\" = 1 && test ! -e temp__.json"
# Each run killed as soon as its description is there; the next one replaces it.
python3 - "$runner" "$prefix" "$wendmark" >killed.txt <<'PY'
import os, subprocess, sys
runner, prefix, wendmark = sys.argv[1:]
for i in range(1, 4):
    run = subprocess.Popen([runner, prefix, wendmark, "-ods", f"K{i}", "-address", "Killed"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while run.poll() is None and not os.path.exists("temp__.json"):
        pass
    run.kill()
    run.wait()
    left = os.path.exists("temp__.json")
    done = subprocess.run([runner, prefix, wendmark, "-ods", f"N{i}", "-address", f"Next {i}"],
                          capture_output=True, text=True)
    print(f"left={left} status={done.returncode} stderr={done.stderr!r}")
PY
cat killed.txt
check "a run after a killed one makes its sheet, replacing what that one left" \
  bash -c "grep -q '^left=True' killed.txt && ! grep -v \"status=0 stderr=''\$\" killed.txt | grep -q . &&
           test ! -e temp__.json && test -s N3.pdf"

echo "$failures failed"
[ "$failures" -eq 0 ]
