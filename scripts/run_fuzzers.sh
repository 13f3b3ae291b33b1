#!/usr/bin/env bash
# Runs every fuzz program in a build folder for a bounded time each.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
found=0
# Undefined behaviour ends a run like a crash, apart from the reports listed in the file.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan.supp"
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  found=1
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  unit=${name#fuzz_}
  dirs=("$corpus")
  [ -d "fuzz/seeds/$unit" ] && dirs+=("fuzz/seeds/$unit")
  # Descriptions, and whole compositions, also start from the shared fixture and the goldens'
  # descriptions.
  if [ "$unit" = description ] || [ "$unit" = createFile ]; then
    shared="$build/seeds/$unit"
    mkdir -p "$shared"
    cp tests/fixtures/*.json tests/golden/*.json "$shared"/
    if [ "$unit" = createFile ]; then
      cp fuzz/seeds/description/* "$shared"/
    fi
    dirs+=("$shared")
  fi
  if [ "$unit" = formDescription ]; then
    shared="$build/seeds/$unit"
    mkdir -p "$shared"
    cp tests/golden/forms.json tests/composer/forms/described.json "$shared"/
    dirs+=("$shared")
  fi
  if [ "$unit" = image ]; then
    shared="$build/seeds/$unit"
    mkdir -p "$shared"
    cp tests/fixtures/images/*.jpg "$shared"/
    dirs+=("$shared")
  fi
  echo "== $name (${seconds}s)"
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}" 2>&1 | tail -n 4
done
[ "$found" -eq 1 ] || { echo "no fuzz programs in $build" >&2; exit 1; }
