#!/usr/bin/env bash
# Times a warm `wendmark.exe -address` under wine against a trivial Windows program writing a
# 1.5 KB file, also under wine. Wine's own start dominates both, so the ratio is a guard
# against the Windows build getting slower, not a Windows figure.
# Usage: bench/windows_run.sh WIN_BUILD_DIR   (holds bin/wendmark.exe; make windows first)
set -euo pipefail
build=$(cd "${1:-build-win}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wendmark="$build/bin/wendmark.exe"
[ -f "$wendmark" ] || { echo "missing $wendmark: make windows first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
x86_64-w64-mingw32-gcc-posix -O2 -static -o "$work/trivial.exe" "$here/peer/trivial.c"
wine wineboot --init >/dev/null 2>&1
# The wine server stays up between the runs: each run then costs a warm start only.
wineserver -w
wineserver -p
mkdir "$work/run"
cd "$work/run"
address='Name \nLine 1 \nTown \nAB1 2CD'
wine "$wendmark" -address "$address" -ods BENCH >/dev/null # prepares the settings folder

hyperfine -N --warmup 10 --runs 100 --export-json "$work/sheet.json" \
  -n trivial.exe "wine $work/trivial.exe $work/run/t.out" \
  -n wendmark.exe "wine $wendmark -ods BENCH -address '$address'" >/dev/null
python3 - "$work/sheet.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
base = r["trivial.exe"]["mean"]
for name in ("trivial.exe", "wendmark.exe"):
    m = r[name]["mean"]; s = r[name]["stddev"]
    print(f"{name:13} {m * 1000:7.1f} ms +- {s * 1000:4.1f}   x{m / base:.2f}")
PY
