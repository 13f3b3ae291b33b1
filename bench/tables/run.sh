#!/usr/bin/env bash
# Tables that run to many pages: `pagrino create` drawing a header and 10,000, 100,000 and
# 200,000 body rows of four columns (bench/tables/rows.py: a number, a name, a date, an amount
# right-aligned; the header repeated on every page; A4, Helvetica 10) against ReportLab
# (Table, repeatRows=1, in a SimpleDocTemplate) and pdfmake (table, headerRows: 1) drawing the
# same rows, in one run with the commands taking turns (bench/turns.py): time, peak memory,
# pages.
#
# The peers take minutes where we take a second: each peer run is stopped after
# TABLE_BENCH_LIMIT seconds (default 120), and reported as stopped with what it had taken by
# then (ReportLab needs 7 minutes for 100,000 rows). They draw 10,000 and 100,000 rows; at
# 200,000 rows, which only the linearity of our own time needs, they run only with
# TABLE_BENCH_PEERS_200K=1 (pdfmake took 90 s and 2 GB there, ReportLab half an hour).
# TABLE_ROUNDS (default 3) rounds of the 10,000-row runs and of ours, then TABLE_BIG_ROUNDS
# (default 1) of the 100,000-row runs of all three.
# Usage: bench/tables/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
pagrino="$build/bin/pagrino"
[ -x "$pagrino" ] || { echo "missing $pagrino: build first" >&2; exit 1; }
peers_dir=$(bash "$here/setup.sh")
export NODE_PATH="$peers_dir/node_modules"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
cp "$here/rows.py" "$here/reportlab_table.py" "$here/pdfmake_table.js" "$work/"

# Both kinds of program must draw the same rows with the same figures.
(cd "$work" && cmp -s <(python3 rows.py 5000) <(node pdfmake_table.js 5000 --rows) &&
  cmp -s <(python3 rows.py --figures) <(node pdfmake_table.js 0 --figures)) ||
  { echo "tables: rows.py and pdfmake_table.js disagree on the rows or the figures" >&2; exit 1; }
for n in 10000 100000 200000; do
  python3 "$here/pagrino_table.py" "$n" "$work/rows$n.json"
done
"$pagrino" create "$work/rows10000.json" "$work/warm.pdf" # prepares the settings folder

echo "== tables: a header and 10,000 to 200,000 body rows of four columns" \
  "($(/usr/bin/python3 -c 'import reportlab; print("ReportLab", reportlab.__version__)')," \
  "pdfmake $(node -p "require('pdfmake/package.json').version"), node $(node --version))"
BENCH_DIR="$(dirname "$here")" python3 - "$pagrino" "$work" <<'PY'
import os, subprocess, sys
sys.path.insert(0, os.environ["BENCH_DIR"])
from turns import take_turns  # noqa: E402
pagrino, work = sys.argv[1:3]
limit = float(os.environ.get("TABLE_BENCH_LIMIT", "120"))
heap = os.environ.get("TABLE_BENCH_NODE_HEAP_MB", "6144")
os.chdir(work)

def ours(n):
    return [pagrino, "create", f"rows{n}.json", f"pagrino{n}.pdf"]
def peer(name, n):
    if name == "ReportLab":
        return ["/usr/bin/python3", "reportlab_table.py", str(n), f"reportlab{n}.pdf"]
    return ["node", f"--max-old-space-size={heap}", "pdfmake_table.js", str(n), f"pdfmake{n}.pdf"]

peers = ("ReportLab", "pdfmake")
small = {f"pagrino {n}": ours(n) for n in (10000, 100000, 200000)}
small.update({f"{p} 10000": peer(p, 10000) for p in peers})
big = {"pagrino 100000": ours(100000)}
big.update({f"{p} 100000": peer(p, 100000) for p in peers})
if os.environ.get("TABLE_BENCH_PEERS_200K") == "1":
    big["pagrino 200000"] = ours(200000)
    big.update({f"{p} 200000": peer(p, 200000) for p in peers})
limits = {label: limit for label in list(small) + list(big) if not label.startswith("pagrino")}
stopped = set()
times, peak = take_turns(small, int(os.environ.get("TABLE_ROUNDS", "3")), limits, stopped)
big_times, big_peak = take_turns(big, int(os.environ.get("TABLE_BIG_ROUNDS", "1")), limits,
                                 stopped)
# The 100,000-row figures of the round that all three ran in; ours of the first rounds too.
for label in big:
    times[label] = times.get(label, []) + big_times[label] if label.startswith("pagrino") \
        else big_times[label]
    peak[label] = max(peak.get(label, 0.0), big_peak[label])

def pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    return next((l.split()[-1] for l in out.splitlines() if l.startswith("Pages:")), "?")
best = {label: min(t) for label, t in times.items()}
for label in sorted(times, key=lambda l: (int(l.split()[1]), l)):
    name, n = label.split()
    t = sorted(times[label])
    if label in stopped:
        print(f"{name:10s} {int(n):7d} rows  stopped after {limit:.0f} s, "
              f"{peak[label]:.1f} MB by then: not finished")
        continue
    out = f"{name.lower()}{n}.pdf"
    print(f"{name:10s} {int(n):7d} rows  best {best[label]:8.3f} s  median {t[len(t)//2]:8.3f} s"
          f"  peak {peak[label]:7.1f} MB  {pages(out)} pages")
if os.environ.get("TABLE_BENCH_PEERS_200K") != "1":
    print("peers at 200000 rows: not run (TABLE_BENCH_PEERS_200K=1 runs them)")

def bound(label, figure):
    # A stopped peer had taken at least this much.
    return ("at least " if label in stopped else "") + figure
for n in (10000, 100000):
    ours_t, ours_m = best[f"pagrino {n}"], peak[f"pagrino {n}"]
    faster = min(peers, key=lambda p: best[f"{p} {n}"])
    leaner = min(peers, key=lambda p: peak[f"{p} {n}"])
    ft, lm = f"{faster} {n}", f"{leaner} {n}"
    print(f"{n} rows: pagrino / {faster} (the faster peer): "
          f"{'at most ' if ft in stopped else ''}{ours_t / best[ft]:.4f}x time "
          f"({ours_t:.3f} s against {bound(ft, f'{best[ft]:.1f} s')}; target at most 0.05x), "
          f"{'at most ' if lm in stopped else ''}{ours_m / peak[lm]:.3f}x peak memory "
          f"({ours_m:.1f} MB against {leaner}'s {bound(lm, f'{peak[lm]:.1f} MB')}; "
          f"target at most 0.5x)")
print(f"200000 / 100000 rows: {best['pagrino 200000'] / best['pagrino 100000']:.2f}x time "
      f"(target at most 2.1x)")
print(f"pagrino 100000 rows: peak {peak['pagrino 100000']:.1f} MB (target at most 200 MB)")
PY
