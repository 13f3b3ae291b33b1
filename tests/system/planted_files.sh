#!/usr/bin/env bash
# What a run does with whatever it finds in the folder: things planted at the description's and
# the output's names, outputs that are links, devices, FIFOs or standard output, a full device,
# an interrupted composition. A run makes exactly its own sheet or fails clearly, and never
# writes through a link, removes what is not its own or leaves a half-made file.
set -uo pipefail
wendmark=$1
pagrino=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
"$pagrino" fonts list >/dev/null # settings prepared once, so the runs below only compose
fresh() { # a new working folder, made the current one
  rm -rf "$work/w" && mkdir "$work/w" && cd "$work/w" || exit 1
}
listing() { ls -A "$work/w" | tr '\n' ' '; }

# 1. Things planted at temp__.json are never written, composed, followed or removed. The
#    run warns once, makes no sheet and ends with status 1. A regular file may be another
#    run's: that one is waited for, then left alone too.
plant_link() { echo victim >victim && ln -s victim temp__.json; }
plant_dangling() { ln -s "$work/w/nowhere" temp__.json; }
plant_fifo() { mkfifo temp__.json; }
plant_folder() { mkdir -p temp__.json/inside; }
plant_file() { printf '{"pages": {"1": {"content": {"text": [{"value": "PLANTED"}]}}}}' >temp__.json; }
for what in link dangling fifo folder file; do
  fresh
  "plant_$what"
  before=$(listing)
  timeout 30 "$wendmark" -address 'OWN ADDRESS' >/dev/null 2>err.txt
  rc=$?
  check "planted $what: status 1" test "$rc" -eq 1
  check "planted $what: one warning, open temp__.json: File exists" \
    bash -c "test \$(wc -l <err.txt) -eq 1 && grep -Eq '${warn_re}open temp__.json: File exists$' err.txt"
  rm -f err.txt
  check "planted $what: nothing made or removed" test "$(listing)" = "$before"
done
fresh; plant_link; "$wendmark" -address 'OWN ADDRESS' >/dev/null 2>&1
check "planted link: target still holds its own text" test "$(cat victim)" = victim
check "planted link: still a link" test -L temp__.json
fresh; plant_dangling; "$wendmark" -address 'OWN ADDRESS' >/dev/null 2>&1
check "planted dangling link: nothing made where it leads" test ! -e nowhere

# 2. The output's name: a link is replaced, never written through; an older sheet stays when a
#    run fails; the sheet is whole when it takes the name.
fresh
echo victim >victim && ln -s victim QVX.pdf
"$wendmark" -address 'Own Name' >/dev/null 2>err.txt
check "PDF link: run succeeds" test $? -eq 0
check "PDF link: replaced by the sheet" bash -c 'test ! -L QVX.pdf && test "$(pdftotext QVX.pdf - | head -1)" = "Own Name"'
check "PDF link: its target untouched" test "$(cat victim)" = victim
fresh
ln -s victim QVX.pdf && echo victim >victim
"$wendmark" -address 'A "broken" address' >/dev/null 2>&1
check "PDF link, failed run: link and target as they were" bash -c 'test -L QVX.pdf && test "$(cat victim)" = victim'
fresh
"$wendmark" -address 'Older Sheet' >/dev/null 2>&1
cp QVX.pdf older.pdf
"$wendmark" -address 'A "broken" address' >/dev/null 2>&1
check "failed run: the older sheet stays byte for byte" cmp -s QVX.pdf older.pdf
check "failed run: nothing else left" test "$(listing)" = "QVX.pdf older.pdf "

# 3. pagrino create: the same file refused, devices and FIFOs written in place, standard
#    output as the output, a full device.
fresh
cp "$here/../fixtures/cover_sheet.json" d.json
cp d.json orig.json
ln -s d.json link.json
for out in d.json ./d.json link.json; do
  "$pagrino" create d.json "$out" >out.txt 2>err.txt
  rc=$?
  check "create d.json $out: refused with status 1" test "$rc" -eq 1
  check "create d.json $out: says why" test "$(cat err.txt)" = "pagrino: $out is the description file itself"
  check "create d.json $out: description intact" cmp -s d.json orig.json
  cp orig.json d.json
done
"$pagrino" create d.json /dev/null >/dev/null 2>err.txt
check "output /dev/null: status 0" test $? -eq 0
check "/dev/null is still the device" test -c /dev/null
"$pagrino" create d.json /dev/stdout >stdout.pdf 2>err.txt
check "output /dev/stdout into a file: status 0, a whole PDF" bash -c 'test $? -eq 0 && qpdf --check stdout.pdf >/dev/null 2>&1'
check "/dev/stdout is still a link" test -L /dev/stdout
"$pagrino" create d.json /dev/stdout 2>err.txt | cat >piped.pdf
check "output /dev/stdout into a pipe: a whole PDF" bash -c 'qpdf --check piped.pdf >/dev/null 2>&1'
"$wendmark" -ods redirected -address 'Own Name' >REDIRECTED.pdf 2>err.txt
check "standard output sent to the sheet's own name: the name holds a whole PDF" \
  bash -c 'test $? -eq 0 && qpdf --check REDIRECTED.pdf >/dev/null 2>&1'
mkfifo pipe.pdf
check "FIFO with a reader: written in place" python3 - "$pagrino" <<'PY'
import os, subprocess, sys
reader = os.open("pipe.pdf", os.O_RDONLY | os.O_NONBLOCK)
done = subprocess.run([sys.argv[1], "create", "d.json", "pipe.pdf"], timeout=30)
data = b""
try:
    while chunk := os.read(reader, 65536):
        data += chunk
except BlockingIOError:
    pass
sys.exit(0 if done.returncode == 0 and data.startswith(b"%PDF-1.7") and data.rstrip().endswith(b"%%EOF") else 1)
PY
check "FIFO is still a FIFO" test -p pipe.pdf
timeout 30 "$pagrino" create d.json pipe.pdf >/dev/null 2>err.txt
rc=$?
check "FIFO without a reader: fails at once" bash -c "test $rc -eq 1 && grep -q '^open pipe.pdf: ' err.txt"
if [ -c /dev/full ]; then
  "$pagrino" create d.json /dev/full >/dev/null 2>err.txt
  rc=$?
  check "output /dev/full: status 1 and the write failure" \
    bash -c "test $rc -eq 1 && test \"\$(cat err.txt)\" = 'write /dev/full: No space left on device'"
  check "/dev/full is still the device" test -c /dev/full
  "$pagrino" version >/dev/full 2>err.txt
  check "pagrino version to a full standard output: status 1" \
    bash -c "test $? -eq 1 && grep -q '^write standard output: No space left on device$' err.txt"
  "$pagrino" fonts list >/dev/full 2>/dev/null
  check "pagrino fonts list to a full standard output: status 1" test $? -eq 1
  fresh
  "$wendmark" -address 'X' >/dev/full 2>err.txt
  rc=$?
  check "wendmark to a full standard output: status 1" test "$rc" -eq 1
  check "wendmark to a full standard output: the warning" \
    grep -Eq "${warn_re}write standard output: No space left on device$" err.txt
  check "wendmark to a full standard output: the sheet is still made" test -s QVX.pdf
  "$wendmark" -h >/dev/full 2>/dev/null
  check "wendmark -h to a full standard output: status 1" test $? -eq 1
fi

# 4. An interrupted composition leaves the older file or a whole new one, and no temporary
#    file: whenever the signal comes, one of the two holds.
fresh
python3 - <<'PY'
import json
pages = {str(i): {"content": {"text": [{"value": f"Page {i}\\nLine 2", "font": {"name": "Helvetica", "size": 12}}]}} for i in range(1, 20001)}
open("big.json", "w").write(json.dumps({"paper": "A4", "pages": pages}).replace("\\\\n", "\\n"))
PY
echo older >"$work/older"
cp "$work/older" out.pdf
# Started from python: a background job of this shell would ignore SIGINT.
interrupt() { # signal, delay: runs pagrino create and sends the signal after the delay
  python3 - "$pagrino" "$1" "$2" <<'PY'
import signal, subprocess, sys, time
proc = subprocess.Popen([sys.argv[1], "create", "big.json", "out.pdf"])
time.sleep(float(sys.argv[3]))
proc.send_signal(getattr(signal, "SIG" + sys.argv[2]))
print("     (status %d)" % proc.wait())
PY
}
for delay in 0.05 0.1 0.2 0.4; do
  for sig in INT TERM HUP; do
    interrupt "$sig" "$delay"
    check "SIG$sig after ${delay}s: the older file or a whole PDF" \
      bash -c "cmp -s out.pdf '$work/older' || qpdf --check out.pdf >/dev/null 2>&1"
    check "SIG$sig after ${delay}s: no temporary file (found: $(listing))" \
      test "$(listing)" = "big.json out.pdf "
    # Each run is judged on its own: what one leaves behind does not fail the next.
    find . -maxdepth 1 -name 'out.pdf.part*' -delete
    cp "$work/older" out.pdf
  done
done

finish
