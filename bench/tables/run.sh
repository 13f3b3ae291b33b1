#!/usr/bin/env bash
# The table benchmark's peers: ReportLab (Table, repeatRows=1, in a SimpleDocTemplate) and
# pdfmake (table, headerRows: 1) drawing 10,000, 100,000 and 200,000 body rows of four columns
# (bench/tables/rows.py) on A4 in Helvetica 10, each run timed and its peak memory taken by
# /usr/bin/time -v. Runs the peers take turns round by round, so that the machine's drift
# affects them alike.
#
# A peer run is stopped after TABLE_BENCH_TIMEOUT seconds (default 900) and, for pdfmake, when
# node's heap passes TABLE_BENCH_NODE_HEAP_MB (default 6144): pdfmake has been seen to take
# tens of gigabytes for 200,000 rows, more than a shared machine should give. Such a run is
# reported as not finished, with the time it had taken.
# Usage: bench/tables/run.sh [ROWS...]   (default 10000 100000 200000; ROUNDS=n repeats;
#        PEERS="reportlab pdfmake" names the peers to run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
peers_dir=$(bash "$here/setup.sh")
export NODE_PATH="$peers_dir/node_modules"
timeout_s=${TABLE_BENCH_TIMEOUT:-900}
heap_mb=${TABLE_BENCH_NODE_HEAP_MB:-6144}
rounds=${ROUNDS:-1}
peers=${PEERS:-reportlab pdfmake}
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(10000 100000 200000)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/rows.py" "$here/reportlab_table.py" "$here/pdfmake_table.js" "$work/"

# Both kinds of program must draw the same rows with the same figures.
(cd "$work" && cmp -s <(python3 rows.py 5000) <(node pdfmake_table.js 5000 --rows) &&
  cmp -s <(python3 rows.py --figures) <(node pdfmake_table.js 0 --figures)) ||
  { echo "tables: rows.py and pdfmake_table.js disagree on the rows or the figures" >&2; exit 1; }

# One run: label, rows, command. Prints one line of figures.
measure() {
  local label=$1 n=$2 out=$3
  shift 3
  local status=0
  # timeout runs under time, so that its peer is stopped with it and counted.
  (cd "$work" && /usr/bin/time -v timeout "$timeout_s" "$@" >"$work/log" 2>&1) || status=$?
  local wall rss pages
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/log")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/log")
  if [ "$status" -eq 0 ] && [ -s "$work/$out" ]; then
    pages=$(pdfinfo "$work/$out" 2>/dev/null | sed -n 's/^Pages: *//p')
    printf '%-10s %7s rows  %10s wall  %8.1f MB peak  %5s pages\n' "$label" "$n" "$wall" \
      "$(awk -v k="${rss:-0}" 'BEGIN { print k / 1024 }')" "$pages"
  else
    local why="failed (status $status)"
    [ "$status" -eq 124 ] && why="stopped after ${timeout_s} s"
    grep -q 'heap out of memory' "$work/log" && why="out of node heap (${heap_mb} MB)"
    printf '%-10s %7s rows  not finished: %s; %s wall, %.1f MB peak\n' "$label" "$n" "$why" \
      "${wall:-?}" "$(awk -v k="${rss:-0}" 'BEGIN { print k / 1024 }')"
  fi
  rm -f "$work/$out"
}

echo "== tables: peers ($(/usr/bin/python3 -c 'import reportlab; print("ReportLab", reportlab.__version__)'), pdfmake $(node -p "require('pdfmake/package.json').version"), node $(node --version))"
for ((r = 0; r < rounds; r++)); do
  for n in "${sizes[@]}"; do
    for peer in $peers; do
      case $peer in
      reportlab) measure reportlab "$n" rl.pdf /usr/bin/python3 reportlab_table.py "$n" rl.pdf ;;
      pdfmake)
        measure pdfmake "$n" pm.pdf node --max-old-space-size="$heap_mb" pdfmake_table.js "$n" pm.pdf
        ;;
      *) echo "tables: unknown peer $peer" >&2 && exit 2 ;;
      esac
    done
  done
done
