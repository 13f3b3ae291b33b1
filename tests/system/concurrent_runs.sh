#!/usr/bin/env bash
# Runs at the same time: pairs of wendmark runs in one working folder, each with its own code
# and address, must each make exactly their own sheet or fail with the waiting message alone
# (status 1, no sheet), and nearly all make theirs; runs that end without removing their
# description (killed, or a closed standard error) keep no later run out; first runs started
# together on a fresh settings folder must all succeed.
# Usage: concurrent_runs.sh WENDMARK PAGRINO [PAIRS]
set -uo pipefail
wendmark=$1
pagrino=$2
pairs=${3:-300}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
mkdir -p "$work/w" "$work/out"
"$pagrino" fonts list >/dev/null # settings prepared once: the pairs below only compose
cd "$work/w" || exit 1

# 1. Pairs in one folder.
for i in $(seq 1 "$pairs"); do
  for side in A B; do
    ( "$wendmark" -ods "$side$i" -address "Address $side$i \\nTown $side$i" \
        >/dev/null 2>"$work/out/$side$i.err"
      echo $? >"$work/out/$side$i.rc" ) &
  done
  wait
done
check "no description left behind" test ! -e temp__.json
python3 - "$work/w" "$work/out" "$pairs" <<'PY'
import os, re, subprocess, sys
folder, out, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
# A run that finds the other's description waits for it to go, and gives up only after 5 s.
waited = re.compile(r"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} WARN: open temp__\.json: File exists$")
made = mixed = failed = bad = 0
for i in range(1, pairs + 1):
    for side in "AB":
        code = f"{side}{i}"
        rc = int(open(f"{out}/{code}.rc").read())
        err = open(f"{out}/{code}.err").read().splitlines()
        pdf = os.path.join(folder, code + ".pdf")
        if rc == 0:
            text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
            lines = [l.strip() for l in text.splitlines() if l.strip()]
            if lines == [f"Address {code}", f"Town {code}"] and not err:
                made += 1
            else:
                mixed += 1
                print(f"  {code}: status 0, sheet {lines}, stderr {err}")
        else:
            failed += 1
            if rc != 1 or len(err) != 1 or not waited.match(err[0]) or os.path.exists(pdf):
                bad += 1
                print(f"  {code}: status {rc}, stderr {err}, sheet made: {os.path.exists(pdf)}")
runs = 2 * pairs
print(f"  {made} of {runs} sheets made, {failed} runs gave up waiting, {mixed} wrong sheets,"
      f" {bad} other failures")
# The other run holds the description for milliseconds: giving up after 5 s is for a machine
# that stalls, not for the common case.
sys.exit(0 if mixed == 0 and bad == 0 and made >= 0.9 * runs else 1)
PY
check "$pairs pairs in one folder: each made its own sheet or waited in vain, 90% made theirs" \
  test $? -eq 0
check "nothing but the sheets in the folder" \
  bash -c "test -z \"\$(ls -A | grep -v '^[AB][0-9]*\\.pdf$')\""

# 2. Runs that end without removing their description: the next run replaces it.
rm -f ./*.pdf
# Standard error a closed pipe: the warning about the glyphs Helvetica lacks meets it.
( "$wendmark" -ods CLOSED -address '中文' 2>&1 >/dev/null; echo $? >"$work/out/closed.rc" ) | true
check "closed standard error: status 1, not a death by signal" test "$(cat "$work/out/closed.rc")" = 1
check "closed standard error: the description removed" test ! -e temp__.json
# Each run killed as soon as its description is there, so that it leaves it behind.
left=$(python3 - "$wendmark" <<'PY'
import os, subprocess, sys
left = 0
for i in range(1, 41):
    run = subprocess.Popen([sys.argv[1], "-ods", f"K{i}", "-address", f"Killed {i}"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while run.poll() is None and not os.path.exists("temp__.json"):
        pass
    run.kill()
    run.wait()
    left += os.path.exists("temp__.json")
    done = subprocess.run([sys.argv[1], "-ods", f"N{i}", "-address", f"Next {i}"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    open(f"next{i}.rc", "w").write(f"{done.returncode}")
    open(f"next{i}.err", "w").write(done.stderr)
print(left)
PY
)
mv next*.rc next*.err "$work/out/"
echo "  $left of 40 killed runs left their description behind"
check "killed runs left descriptions behind to be replaced" test "$left" -ge 10
next_ok=0
for i in $(seq 1 40); do
  if [ "$(cat "$work/out/next$i.rc")" = 0 ] && [ ! -s "$work/out/next$i.err" ] &&
     [ "$(sheet_text "N$i.pdf")" = "Next $i" ]; then
    next_ok=$((next_ok + 1))
  else
    echo "  run N$i after a killed one: status $(cat "$work/out/next$i.rc"): $(cat "$work/out/next$i.err")"
  fi
done
check "every run after a killed one made its sheet" test "$next_ok" -eq 40
check "no description left behind by the runs after them" test ! -e temp__.json
# (A killed run may leave its unfinished sheet's temporary file: nothing can remove that.)
check "no part of a description left by the killed runs" \
  bash -c "test -z \"\$(ls -A | grep '^temp__')\""

# 3. First runs started together on a fresh settings folder.
for round in $(seq 1 10); do
  settings="$work/config$round/pagrino"
  for i in $(seq 1 8); do
    ( XDG_CONFIG_HOME="$work/config$round" "$pagrino" fonts list >"$work/out/f$i.out" 2>&1
      echo $? >"$work/out/f$i.rc" ) &
  done
  wait
  ok=0
  for i in $(seq 1 8); do
    if [ "$(cat "$work/out/f$i.rc")" = 0 ] && grep -qx Roboto-Regular "$work/out/f$i.out"; then
      ok=$((ok + 1))
    else
      echo "  round $round run $i: status $(cat "$work/out/f$i.rc"): $(cat "$work/out/f$i.out")"
    fi
  done
  check "round $round: 8 first runs together all succeed" test "$ok" -eq 8
  check "round $round: one whole config.yml, one font, no temporary file" \
    bash -c "test \"\$(ls -A '$settings' | tr '\n' ' ')\" = 'config.yml fonts ' &&
             test \"\$(ls -A '$settings/fonts')\" = Roboto-Regular.pgf &&
             grep -q '^eol: EolLF$' '$settings/config.yml'"
done

finish
