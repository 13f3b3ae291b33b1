#!/usr/bin/env bash
# Times whole runs side by side, each figure with its peer and the ratio of their medians,
# measured in one run with the commands taking turns (bench/interleaved.py), so that the
# machine's noise and drift cancel:
#  1. `wendmark -address` (four lines, settings already prepared) against a C program writing
#     the same sheet with libharu and a trivial C program writing a 1.5 KB file; `wendmark -h`
#     against the trivial program; the Welsh four-line sheet, drawn in the built-in Roboto
#     (shaped, subset, embedded), against the Helvetica one (time and file size);
#  2. a look-up against a local HTTPS server against `curl -s` fetching the same address over
#     HTTP/1.1 as the look-up does (the test server offers HTTP/2 but cannot speak it), with the
#     test CA trusted beside this machine's roots and then alone; as root only, since it needs a
#     private network namespace;
#  3. `pagrino create` on 10,000- and 20,000-page descriptions (time, peak memory, file size)
#     against libharu writing the same pages, and on 10,000 pages in Roboto;
#  4. `pagrino create` on 100 pages of justified paragraphs against ReportLab and pdfmake
#     (bench/flow.sh);
#  5. `pagrino create` on 10,000 pages with a PNG logo, a line of text and a page-number footer
#     against ReportLab and pdfmake (bench/logos.sh);
#  6. `pagrino create` on a 1,000-page form of 20 fields a page beside the same pages without
#     the fields (bench/forms.sh);
#  7. `pagrino create` on tables of 10,000 to 200,000 rows against ReportLab and pdfmake
#     (bench/tables/run.sh).
# Usage: bench/run.sh BUILD_DIR   (BUILD_DIR holds bin/wendmark and bin/pagrino)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wendmark="$build/bin/wendmark"
pagrino="$build/bin/pagrino"
for b in "$wendmark" "$pagrino"; do
  [ -x "$b" ] || { echo "missing $b: build first" >&2; exit 1; }
done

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
python3 "$here/interleaved.py" --warmup 20 --runs 300 \
  "trivial=$work/trivial $work/run/t.out" \
  "libharu=$work/haru_sheet $work/run/h.pdf" \
  "wendmark=$wendmark -ods BENCH -address '$address'" \
  "help=$wendmark -h" \
  "welsh=$wendmark -ods WELSH -address '$welsh'" >"$work/sheet.json"
python3 - "$work/sheet.json" "$work/run/BENCH.pdf" "$work/run/WELSH.pdf" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))
base = r["trivial"]["median"]
for name in ("trivial", "libharu", "wendmark", "help", "welsh"):
    m = r[name]["median"]
    print(f"{name:9s} {m*1000:7.3f} ms median (mean {r[name]['mean']*1000:7.3f})  = {m/base:5.2f}x trivial")
def ratio(a, b, what, target):
    print(f"{what}: {r[a]['median'] / r[b]['median']:.2f}x (target {target})")
ratio("wendmark", "libharu", "sheet / libharu", "below 1x")
ratio("wendmark", "trivial", "sheet / trivial", "at most 1.3x")
ratio("help", "trivial", "wendmark -h / trivial", "at most 1.2x")
ratio("welsh", "wendmark", "Welsh sheet (Roboto) / Helvetica sheet", "at most 1.5x")
print(f"file size: Helvetica {os.path.getsize(sys.argv[2])} bytes, "
      f"Welsh {os.path.getsize(sys.argv[3])} bytes (target under 20 KB)")
PY

echo "== look-up against a local HTTPS server"
if [ "$(id -u)" = 0 ] && unshare -mn true 2>/dev/null; then
  python3 "$here/lookup_bench.py" "$wendmark" "$HOME"
  python3 "$here/lookup_bench.py" "$wendmark" "$HOME" --test-ca-only
else
  echo "skipped: needs root and a private network namespace"
fi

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
BENCH_DIR="$here" python3 - "$pagrino" "$work" <<'PY'
import os, subprocess, sys
sys.path.insert(0, os.environ["BENCH_DIR"])
from turns import take_turns  # noqa: E402
pagrino, work = sys.argv[1], sys.argv[2]
runs = {
    "pagrino 10000 pages": [pagrino, "create", f"{work}/pages10000.json", f"{work}/run/p10k.pdf"],
    "pagrino 20000 pages": [pagrino, "create", f"{work}/pages20000.json", f"{work}/run/p20k.pdf"],
    "libharu 10000 pages": [f"{work}/haru_pages", "10000", f"{work}/run/h10k.pdf"],
    "pagrino 10000 Roboto": [pagrino, "create", f"{work}/roboto10000.json", f"{work}/run/r10k.pdf"],
}
times, peak = take_turns(runs, 5)
best = {label: min(t) for label, t in times.items()}
for label, cmd in runs.items():
    t = times[label]
    print(f"{label:22s} best {best[label]:.3f} s  mean {sum(t)/len(t):.3f} s  "
          f"peak {peak[label]:.1f} MB  file {os.path.getsize(cmd[-1])/1e6:.2f} MB")
p10, p20, h10 = best["pagrino 10000 pages"], best["pagrino 20000 pages"], best["libharu 10000 pages"]
print(f"10000 pages / libharu: {p10 / h10:.2f}x time (target at most 0.3x), "
      f"peak {peak['pagrino 10000 pages']:.1f} MB (target at most 40 MB)")
print(f"20000 pages / 10000 pages: {p20 / p10:.2f}x time (target at most 2.1x)")
PY
qpdf --check "$work/run/p10k.pdf" >/dev/null && echo "qpdf --check: 10000-page file ok"
qpdf --check "$work/run/r10k.pdf" >/dev/null && echo "qpdf --check: 10000-page Roboto file ok"
echo "font programs in the 10000-page Roboto file (one subset per document):" \
  "$(qpdf --qdf --object-streams=disable "$work/run/r10k.pdf" - | grep -ac '/FontFile2')"

if [ -x "$build/bench/composer_bench" ]; then
  echo "== composer micro-benchmarks"
  "$build/bench/composer_bench" --benchmark_min_time=0.2
fi

# 4. Justified paragraphs against ReportLab and pdfmake.
bash "$here/flow.sh" "$build"

# 5. A logo and a footer on every page against ReportLab and pdfmake.
bash "$here/logos.sh" "$build"

# 6. A form of 20 fields a page against the same pages without them.
bash "$here/forms.sh" "$build"
# 7. Tables of many pages against ReportLab and pdfmake.
bash "$here/tables/run.sh" "$build"
