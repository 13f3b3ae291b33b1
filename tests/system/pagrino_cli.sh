#!/usr/bin/env bash
# The pagrino command line run as users run it: commands, statuses, what goes to which stream,
# and the settings folder it prepares (or the line it ends with when it cannot).
set -uo pipefail
pagrino=$1
roboto_dir=$2 # the faces of Roboto, whose Regular is the built-in font
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
run() { # runs pagrino with the arguments; sets rc, out and err
  timeout 30 "$pagrino" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
description='{"paper": "A4", "pages": {"1": {"content": {"text": [{"value": "Town", "font": {"name": "Helvetica", "size": 12}}]}}}}'
core="Courier
Courier-Bold
Courier-BoldOblique
Courier-Oblique
Helvetica
Helvetica-Bold
Helvetica-BoldOblique
Helvetica-Oblique
Symbol
Times-Bold
Times-BoldItalic
Times-Italic
Times-Roman
ZapfDingbats"

# Commands that need no settings.
run version
check "version" test "$rc:$out:$err" = "0:pagrino v0.9.0 dev:"
for h in help --help -h; do
  run "$h"
  check "$h: usage on stdout, status 0" bash -c "test $rc -eq 0 && grep -q '^Usage: pagrino' '$work/out' && test ! -s '$work/err'"
done
for bad in "" "frobnicate" "create only-one.json" "fonts" "fonts add" "fonts install" "version extra"; do
  # shellcheck disable=SC2086
  run $bad
  check "'$bad': usage on stderr, status 2" bash -c "test $rc -eq 2 && grep -q '^Usage: pagrino' '$work/err' && test ! -s '$work/out'"
done
check "no settings folder made by those" test ! -e "$XDG_CONFIG_HOME/pagrino"

# First use: the settings folder is prepared without a word.
run fonts list
check "fonts list: standard fonts, then the installed font" test "$rc:$out:$err" = "0:$core
Roboto-Regular:"
check "config.yml made" test -f "$XDG_CONFIG_HOME/pagrino/config.yml"
check "config.yml header" bash -c "head -2 '$XDG_CONFIG_HOME/pagrino/config.yml' | tail -1 | grep -qx '# pagrino v0.9.0 dev         #'"
check "built-in font installed" test -s "$XDG_CONFIG_HOME/pagrino/fonts/Roboto-Regular.pgf"

# Installing a font: its name on stdout, then it is listed; clear refusals on stderr.
run fonts install "$roboto_dir/Roboto-Bold.ttf"
check "fonts install: the name it is used under" test "$rc:$out:$err" = "0:installed Roboto-Bold:"
check "fonts install: prepared into the fonts folder" test -s "$XDG_CONFIG_HOME/pagrino/fonts/Roboto-Bold.pgf"
run fonts list
check "fonts list: the installed font among the user fonts" test "$rc:$out:$err" = "0:$core
Roboto-Bold
Roboto-Regular:"
run fonts install "$roboto_dir/Roboto-Bold.ttf"
check "fonts install: a name already taken" test "$rc:$out:$err" = "1::pagrino: cannot install $roboto_dir/Roboto-Bold.ttf: a font named Roboto-Bold is already installed"
head -c 4096 /dev/zero | tr '\0' x >"$work/notes.ttf"
run fonts install "$work/notes.ttf"
check "fonts install: not a font" test "$rc:$out:$err" = "1::pagrino: cannot install $work/notes.ttf: not a font file"
run fonts install "$work/missing.ttf"
check "fonts install: no such file" test "$rc:$out:$err" = "1::open $work/missing.ttf: No such file or directory"

# Two installations of two fonts of one PostScript name at once: one wins, the other fails with
# the name taken, every time. Both prepare and check their font before either claims the name.
cp "$roboto_dir/Roboto-Medium.ttf" "$work/m1.ttf"
{ cat "$roboto_dir/Roboto-Medium.ttf"; printf '\0\0\0\0'; } >"$work/m2.ttf"
race_faults=0
for _ in $(seq 1 12); do
  rm -f "$XDG_CONFIG_HOME/pagrino/fonts/Roboto-Medium.pgf"
  timeout 30 "$pagrino" fonts install "$work/m1.ttf" >"$work/o1" 2>"$work/e1" &
  p1=$!
  timeout 30 "$pagrino" fonts install "$work/m2.ttf" >"$work/o2" 2>"$work/e2" &
  p2=$!
  wait $p1; r1=$?
  wait $p2; r2=$?
  if [ "$r1" -eq 0 ]; then w=1 l=2 rw=$r1 rl=$r2; else w=2 l=1 rw=$r2 rl=$r1; fi
  if [ "$rw" -ne 0 ] || [ "$rl" -ne 1 ] || [ "$(cat "$work/o$w")" != "installed Roboto-Medium" ] ||
    [ -s "$work/o$l" ] || [ -s "$work/e$w" ] ||
    [ "$(cat "$work/e$l")" != "pagrino: cannot install $work/m$l.ttf: a font named Roboto-Medium is already installed" ]; then
    race_faults=$((race_faults + 1))
  fi
done
check "two installs of one name at once: one installed, the other refused, every time" \
  test "$race_faults" -eq 0
rm -f "$XDG_CONFIG_HOME/pagrino/fonts/Roboto-Medium.pgf"

# Composition: silent success, the file system's text on failure.
cd "$work" || exit 1
printf '%s' "$description" >d.json
run create d.json out.pdf
check "create: status 0, nothing printed" test "$rc:$out:$err" = "0::"
check "create: a PDF 1.7 file" bash -c "head -c 9 out.pdf | grep -q '^%PDF-1.7'"
# Text a font cannot show: the file is made, each text box's warning is a line on stderr.
printf '%s' '{"pages": {"1": {"content": {"text": [
  {"value": "\u0141\u00f3d\u017a", "font": {"name": "Helvetica", "size": 12}},
  {"value": "\u4e2d", "font": {"name": "Roboto-Bold", "size": 12}}]}}}}' >unshown.json
run create unshown.json unshown.pdf
check "characters no font shows: status 0, one line per text box" test "$rc:$out:$err" = "0::pagrino: page 1: Helvetica cannot show U+0141, U+017A
pagrino: page 1: Roboto-Bold cannot show U+4E2D"
check "characters no font shows: the file is made" test -s unshown.pdf
run create missing.json out2.pdf
check "missing description" test "$rc:$out:$err" = "1::open missing.json: No such file or directory"
check "no output for a missing description" test ! -e out2.pdf
printf '{' >bad.json
echo older >out3.pdf
run create bad.json out3.pdf
check "rejected description: status 1, one pagrino line" bash -c "test $rc -eq 1 && test -z '$out' && [[ '$err' == pagrino:* ]] && test \$(wc -l <'$work/err') -eq 1"
check "rejected description: older output kept" test "$(cat out3.pdf)" = older

# Settings that shape the file.
sed -i 's/^eol: EolLF$/eol: EolCRLF/' "$XDG_CONFIG_HOME/pagrino/config.yml"
run create d.json crlf.pdf
check "eol EolCRLF: carriage return and line feed" bash -c "test $rc -eq 0 && head -c 10 crlf.pdf | od -c | grep -q '7  \\\\r  \\\\n'"

# Settings that cannot be prepared end the run with one line and status 1.
settings_failure() { # what, expected reason, config.yml text, [extra set-up]
  local what=$1 reason=$2 text=$3
  rm -rf "$work/cfg" && mkdir -p "$work/cfg/pagrino/fonts"
  printf '%s' "$text" >"$work/cfg/pagrino/config.yml"
  if [ $# -ge 4 ]; then eval "$4"; fi
  echo older >"$work/left.pdf"
  XDG_CONFIG_HOME="$work/cfg" timeout 30 "$pagrino" create d.json left.pdf >"$work/out" 2>"$work/err"
  rc=$?
  check "$what: status 1" test "$rc" -eq 1
  check "$what: the line" test "$(cat "$work/err")" = "pagrino: config dir problem: $reason"
  check "$what: nothing on stdout" test ! -s "$work/out"
  check "$what: older output untouched" test "$(cat "$work/left.pdf")" = older
  XDG_CONFIG_HOME="$work/cfg" timeout 30 "$pagrino" fonts list >"$work/out" 2>"$work/err"
  check "$what: fonts list fails alike" bash -c "test $? -eq 1 && test ! -s '$work/out' && test \"\$(cat '$work/err')\" = 'pagrino: config dir problem: $reason'"
}
good='validationMode: ValidationRelaxed
eol: EolLF
unit: points
encryptKeyLength: 256
'
settings_failure "eol X" "invalid eol: X" 'validationMode: ValidationRelaxed
eol: X
unit: points
encryptKeyLength: 256
'
settings_failure "empty settings file" \
  "$work/cfg/pagrino/config.yml holds no settings: delete it, and the next run writes it again with the defaults" ""
# As the line says: once the empty file is deleted, the next run writes the defaults and works.
rm "$work/cfg/pagrino/config.yml"
XDG_CONFIG_HOME="$work/cfg" timeout 30 "$pagrino" create d.json left.pdf >"$work/out" 2>"$work/err"
check "empty settings file deleted: the next run works and writes the defaults" \
  bash -c "test $? -eq 0 && test ! -s '$work/err' && grep -q '^validationMode: ValidationRelaxed$' '$work/cfg/pagrino/config.yml'"
settings_failure "key length 64" "encryptKeyLength possible values: 40, 128, 256, got: 64" \
  "${good/256/64}"

# Only regular files are read, with a limit: a FIFO or a device fails at once, never hangs.
# (A run that still waited on one would be ended by the time-out, with status 124.)
settings_failure "config.yml a FIFO" "open $work/cfg/pagrino/config.yml: not a regular file" "" \
  'rm "$work/cfg/pagrino/config.yml"; mkfifo "$work/cfg/pagrino/config.yml"'
settings_failure "config.yml linked to /dev/zero" \
  "open $work/cfg/pagrino/config.yml: not a regular file" "" \
  'rm "$work/cfg/pagrino/config.yml"; ln -s /dev/zero "$work/cfg/pagrino/config.yml"'

# A font file that cannot be read is left out with one warning naming it; runs that do not need
# it go on, and so does fonts list.
left_out() { # what, the file's name in the fonts folder, how to make it, the reason after the path
  local what=$1 name=$2 make=$3 reason=$4 file
  rm -rf "$work/cfg" && mkdir -p "$work/cfg/pagrino/fonts"
  printf '%s' "$good" >"$work/cfg/pagrino/config.yml"
  file="$work/cfg/pagrino/fonts/$name"
  eval "$make"
  local line="pagrino: font left out: ${5:-$file}$reason"
  rm -f "$work/made.pdf"
  XDG_CONFIG_HOME="$work/cfg" run create d.json "$work/made.pdf"
  check "$what: create goes on, one warning" test "$rc:$out:$err" = "0::$line"
  check "$what: create makes the file" test -s "$work/made.pdf"
  XDG_CONFIG_HOME="$work/cfg" run fonts list
  check "$what: fonts list goes on, one warning" test "$rc:$out:$err" = "0:$core
Roboto-Regular:$line"
}
left_out "junk font file" Fake.pgf 'echo hello >"$file"' ": not a prepared font (bad magic)"
left_out "empty font file" Empty.pgf ': >"$file"' ": not a prepared font (bad magic)"
left_out "truncated font file" Cut.pgf \
  'head -c 30 "$XDG_CONFIG_HOME/pagrino/fonts/Roboto-Regular.pgf" >"$file"' \
  ": damaged prepared font (truncated: 30 of 48 header bytes)"
left_out "font file a folder" Dir.pgf 'mkdir "$file"' ": Is a directory" "open $work/cfg/pagrino/fonts/Dir.pgf"
left_out "font file a FIFO" Pipe.pgf 'mkfifo "$file"' ": not a regular file" \
  "open $work/cfg/pagrino/fonts/Pipe.pgf"
left_out "font file a link to nothing" Gone.pgf 'ln -s "$work/nowhere" "$file"' \
  ": No such file or directory" "open $work/cfg/pagrino/fonts/Gone.pgf"
left_out "font file with control bytes in its name" $'Bad\e[31m.pgf' 'echo x >"$file"' \
  ": not a prepared font (bad magic)" "$work/cfg/pagrino/fonts/Bad\\x1b[31m.pgf"

# The built-in font's prepared file damaged behind its header: the program's own copy draws.
rm -rf "$work/cfg" && mkdir -p "$work/cfg"
XDG_CONFIG_HOME="$work/cfg" "$pagrino" fonts list >/dev/null 2>&1
regular="$work/cfg/pagrino/fonts/Roboto-Regular.pgf"
python3 -c 'import sys; p=sys.argv[1]; b=bytearray(open(p,"rb").read()); b[len(b)//2]^=8; open(p,"wb").write(b)' "$regular"
printf '%s' '{"paper": "A4", "pages": {"1": {"content": {"text": [{"value": "Llanfair \u0175", "font": {"name": "Roboto-Regular", "size": 12}}]}}}}' >welsh.json
XDG_CONFIG_HOME="$work/cfg" run create welsh.json welsh.pdf
check "damaged built-in font file: the sheet is made, with one warning" test "$rc:$out:$err" = "0::pagrino: $regular: damaged prepared font (checksum mismatch); the program's own copy of Roboto-Regular is used instead"
check "damaged built-in font file: the text is there" bash -c "pdftotext welsh.pdf - | grep -q 'Llanfair ŵ'"
mkfifo "$work/d.fifo"
run create d.fifo fifo.pdf
check "description a FIFO: refused at once" test "$rc:$out:$err" = "1::open d.fifo: not a regular file"
check "no output for a FIFO description" test ! -e fifo.pdf

# Modes: data files are 0666 and folders 0777, less the umask; nothing is executable.
mode() { stat -c %a "$1"; }
for mask in 022 077; do
  rm -rf "$work/m" && mkdir "$work/m"
  (umask "$mask" && XDG_CONFIG_HOME="$work/m" "$pagrino" create d.json "$work/m/out.pdf")
  file_mode=$(printf '%o' $((0666 & ~0$mask)))
  dir_mode=$(printf '%o' $((0777 & ~0$mask)))
  check "umask $mask: config.yml $file_mode" test "$(mode "$work/m/pagrino/config.yml")" = "$file_mode"
  check "umask $mask: prepared font $file_mode" \
    test "$(mode "$work/m/pagrino/fonts/Roboto-Regular.pgf")" = "$file_mode"
  check "umask $mask: fonts folder $dir_mode" test "$(mode "$work/m/pagrino/fonts")" = "$dir_mode"
  check "umask $mask: PDF $file_mode" test "$(mode "$work/m/out.pdf")" = "$file_mode"
done

# The settings folder named by PAGRINO_SETTINGS_DIR: config.yml and fonts/ right in it.
PAGRINO_SETTINGS_DIR="$work/named/settings" "$pagrino" fonts list >"$work/out" 2>"$work/err"
check "PAGRINO_SETTINGS_DIR: status 0, Roboto listed" \
  bash -c "test $? -eq 0 && grep -qx Roboto-Regular '$work/out' && test ! -s '$work/err'"
check "PAGRINO_SETTINGS_DIR: the folder itself holds the settings" \
  bash -c "test -f '$work/named/settings/config.yml' && test -f '$work/named/settings/fonts/Roboto-Regular.pgf'"
PAGRINO_SETTINGS_DIR= XDG_CONFIG_HOME="$work/empty-var" "$pagrino" fonts list >/dev/null 2>&1
check "an empty PAGRINO_SETTINGS_DIR counts as none" test -f "$work/empty-var/pagrino/config.yml"

# No user configuration folder: a folder of this user's own in the temporary folder, private
# to the user; one planted there by someone else, or open to others, is not used.
private="pagrino-$(id -u)"
mkdir -p "$work/tmp"
env -u HOME -u XDG_CONFIG_HOME TMPDIR="$work/tmp" "$pagrino" fonts list >"$work/out" 2>"$work/err"
check "no configuration folder: settings in a private folder in the temporary folder" \
  bash -c "test $? -eq 0 && test -f '$work/tmp/$private/config.yml' && test ! -s '$work/err'"
check "the private folder is 0700" test "$(mode "$work/tmp/$private")" = 700
mkdir -p "$work/tmp2/$private" && chmod 777 "$work/tmp2/$private"
env -u HOME -u XDG_CONFIG_HOME TMPDIR="$work/tmp2" "$pagrino" fonts list >"$work/out" 2>"$work/err"
rc=$?
check "a planted folder open to others: refused" test "$rc:$(cat "$work/err")" = \
  "1:pagrino: config dir problem: mkdir $work/tmp2/$private: not a private folder of this user"
check "nothing written into the planted folder" test -z "$(ls -A "$work/tmp2/$private")"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$work/tmp3/$private" && chmod 700 "$work/tmp3/$private"
  chown 65534:65534 "$work/tmp3/$private"
  env -u HOME -u XDG_CONFIG_HOME TMPDIR="$work/tmp3" "$pagrino" fonts list >/dev/null 2>"$work/err"
  check "a folder of another user: refused" \
    grep -qx "pagrino: config dir problem: mkdir $work/tmp3/$private: not a private folder of this user" "$work/err"
  check "nothing written into another user's folder" test -z "$(ls -A "$work/tmp3/$private")"
fi
# A relative XDG_CONFIG_HOME does not count; ~/.config is used.
rm -rf "$HOME/.config"
XDG_CONFIG_HOME=relative "$pagrino" fonts list >/dev/null 2>&1
check "relative XDG_CONFIG_HOME: ~/.config used" \
  bash -c "test -f '$HOME/.config/pagrino/config.yml' && test ! -e relative"

finish
