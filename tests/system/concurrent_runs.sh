#!/usr/bin/env bash
# Runs at the same time: pairs of wendmark runs in one working folder, each with its own code
# and address, must each make exactly their own sheet or fail clearly (status 1, a warning,
# no sheet); first runs started together on a fresh settings folder must all succeed.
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
warn = re.compile(r"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} WARN: .+$")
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
            if rc != 1 or not err or not all(warn.match(l) for l in err) or os.path.exists(pdf):
                bad += 1
                print(f"  {code}: status {rc}, stderr {err}, sheet made: {os.path.exists(pdf)}")
print(f"  {made} sheets made, {failed} runs failed, {mixed} wrong sheets, {bad} unclear failures")
sys.exit(0 if mixed == 0 and bad == 0 and made > 0 else 1)
PY
check "$pairs pairs in one folder: every run made its own sheet or failed clearly" test $? -eq 0
check "nothing but the sheets in the folder" \
  bash -c "test -z \"\$(ls -A | grep -v '^[AB][0-9]*\\.pdf$')\""

# 2. First runs started together on a fresh settings folder.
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
