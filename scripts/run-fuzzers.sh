#!/usr/bin/env bash
# Runs every fuzz program in a build folder for a bounded time each.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
found=0
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  found=1
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "== $name (${seconds}s)"
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}" 2>&1 | tail -n 4
done
[ "$found" -eq 1 ] || { echo "no fuzz programs in $build" >&2; exit 1; }
