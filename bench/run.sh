#!/usr/bin/env bash
# Times whole runs side by side:
#  1. `wendmark -address` (four lines, settings already prepared) against a C program writing
#     the same sheet with libharu and a trivial C program writing a 1.5 KB file; and the Welsh
#     four-line sheet, drawn in the built-in Roboto (shaped, subset, embedded), against the
#     Helvetica one (time and file size);
#  2. `pagrino create` on 10,000- and 20,000-page descriptions (time, peak memory, file size)
#     against libharu writing the same pages, and on 10,000 pages in Roboto.
# Usage: bench/run.sh BUILD_DIR   (BUILD_DIR holds bin/wendmark and bin/pagrino)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wendmark="$build/bin/wendmark"
pagrino="$build/bin/pagrino"
for b in "$wendmark" "$pagrino"; do
  [ -x "$b" ] || { echo "missing $b: build first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/trivial" "$here/peer/trivial.c"
cc -O2 -o "$work/haru_sheet" "$here/peer/haru_sheet.c" -lhpdf
cc -O2 -o "$work/haru_pages" "$here/peer/haru_pages.c" -lhpdf

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME" "$work/run"
cd "$work/run"
address='Name \nLine 1 \nTown \nAB1 2CD'
"$wendmark" -address "$address" -ods BENCH >/dev/null   # prepares the settings folder

welsh='Ysbyty Gwynedd \nPenrhosgarnedd \nBangor, Tŷ Glas \nLL57 2PW'
"$wendmark" -address "$welsh" -ods WELSH >/dev/null

echo "== one cover sheet, whole process"
hyperfine -N --warmup 20 --runs 300 --export-json "$work/sheet.json" \
  -n trivial "$work/trivial $work/run/t.out" \
  -n libharu "$work/haru_sheet $work/run/h.pdf" \
  -n wendmark "$wendmark -ods BENCH -address '$address'" \
  -n welsh "$wendmark -ods WELSH -address '$welsh'" >/dev/null
python3 - "$work/sheet.json" "$work/run/BENCH.pdf" "$work/run/WELSH.pdf" <<'PY'
import json, os, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
base = r["trivial"]["mean"]
for name in ("trivial", "libharu", "wendmark", "welsh"):
    m = r[name]["mean"]; s = r[name]["stddev"]
    print(f"{name:9s} {m*1000:7.3f} ms ± {s*1000:5.3f}  = {m/base:5.2f}x trivial")
ratio = r["welsh"]["mean"] / r["wendmark"]["mean"]
print(f"Welsh sheet (Roboto) / Helvetica sheet: {ratio:.2f}x time (target at most 1.5x)")
print(f"file size: Helvetica {os.path.getsize(sys.argv[2])} bytes, "
      f"Welsh {os.path.getsize(sys.argv[3])} bytes (target under 20 KB)")
PY

echo "== many pages"
python3 - "$work" <<'PY'
import json, sys
for n, font, name in ((10000, "Helvetica", "pages10000"), (20000, "Helvetica", "pages20000"),
                      (10000, "Roboto-Regular", "roboto10000")):
    pages = {str(i): {"content": {"text": [{"value": f"Page {i} line 1\\nLine 2\\nLine 3\\nLine 4",
            "anchor": "l", "dy": -200, "font": {"name": "$label"}}]}} for i in range(1, n + 1)}
    doc = {"paper": "A4", "crop": "10", "origin": "UpperLeft", "fonts": {"label":
           {"name": font, "size": 14, "col": "#000000"}}, "margin": {"width": 60},
           "pages": pages}
    text = json.dumps(doc).replace("\\\\n", "\\n")
    open(f"{sys.argv[1]}/{name}.json", "w").write(text)
PY
measure() { # label, command...: mean time over runs, peak RSS of one run, output size
  local label=$1; shift
  python3 - "$label" "$@" <<'PY'
import os, resource, subprocess, sys, time
label, cmd = sys.argv[1], sys.argv[2:]
times = []
for _ in range(5):
    t = time.perf_counter(); subprocess.run(cmd, check=True); times.append(time.perf_counter() - t)
rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
out = cmd[-1]
print(f"{label:22s} best {min(times):.3f} s  mean {sum(times)/len(times):.3f} s  peak {rss:.1f} MB  file {os.path.getsize(out)/1e6:.2f} MB")
PY
}
measure "pagrino 10000 pages" "$pagrino" create "$work/pages10000.json" "$work/run/p10k.pdf"
measure "pagrino 20000 pages" "$pagrino" create "$work/pages20000.json" "$work/run/p20k.pdf"
measure "libharu 10000 pages" "$work/haru_pages" 10000 "$work/run/h10k.pdf"
measure "pagrino 10000 Roboto" "$pagrino" create "$work/roboto10000.json" "$work/run/r10k.pdf"
qpdf --check "$work/run/p10k.pdf" >/dev/null && echo "qpdf --check: 10000-page file ok"
qpdf --check "$work/run/r10k.pdf" >/dev/null && echo "qpdf --check: 10000-page Roboto file ok"
echo "font programs in the 10000-page Roboto file (one subset per document):" \
  "$(qpdf --qdf --object-streams=disable "$work/run/r10k.pdf" - | grep -ac '/FontFile2')"

if [ -x "$build/bench/composer_bench" ]; then
  echo "== composer micro-benchmarks"
  "$build/bench/composer_bench" --benchmark_min_time=0.2
fi
