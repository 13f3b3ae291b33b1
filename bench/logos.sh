#!/usr/bin/env bash
# 10,000 A4 pages, each with a 200 x 60 PNG logo (RGB with alpha), a line of text and the footer
# "Page %p of %P": `pagrino create` against ReportLab's canvas (Debian's python3-reportlab) and
# pdfmake (npm) drawing the same, in one run with the commands taking turns: time, peak memory,
# file size and the number of image objects in each file (one for the logo, and its soft mask).
# The peers are installed by bench/peers.sh, for the benchmark only.
# Usage: bench/logos.sh BUILD_DIR [PAGES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pages=${2:-10000}
here=$(cd "$(dirname "$0")" && pwd)
pagrino="$build/bin/pagrino"
[ -x "$pagrino" ] || { echo "missing $pagrino: build first" >&2; exit 1; }

# shellcheck source=peers.sh
. "$here/peers.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
/usr/bin/python3 - "$work" "$pages" <<'PY'
import json, struct, sys, zlib
work, pages = sys.argv[1], int(sys.argv[2])
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
rows = b"".join(b"\0" + b"".join(bytes((20 + x % 200, 60 + y * 3, 140, 255 if x < 150 else 128))
                                 for x in range(200)) for y in range(60))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 200, 60, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
open(f"{work}/logo.png", "wb").write(png)
d = {"margin": {"width": 40},
     "fonts": {"body": {"name": "Helvetica", "size": 11}, "small": {"name": "Helvetica", "size": 9}},
     "images": {"logo": {"src": "logo.png", "anchor": "tl"}},
     "footer": {"value": "Page %p of %P", "font": {"name": "$small"}, "align": "c", "height": 24},
     "pages": {str(n): {"content": {"image": [{"name": "$logo"}], "text": [
         {"value": f"Statement {n}: the balance is carried forward.", "font": {"name": "$body"},
          "pos": [0, 90]}]}} for n in range(1, pages + 1)}}
d["origin"] = "UpperLeft"
json.dump(d, open(f"{work}/logos.json", "w"))
PY
"$pagrino" create "$work/logos.json" "$work/warm.pdf" # prepares the settings folder

echo "== $pages pages with a logo, a line of text and a page-number footer"
BENCH_DIR="$here" NODE_PATH="$peers/node_modules" /usr/bin/python3 - "$pagrino" "$work" "$here/peer" \
  "$pages" <<'PY'
import os, subprocess, sys
sys.path.insert(0, os.environ["BENCH_DIR"])
from turns import take_turns  # noqa: E402
pagrino, work, peer, pages = sys.argv[1:5]
runs = {
    "pagrino": [pagrino, "create", f"{work}/logos.json", f"{work}/pagrino.pdf"],
    "ReportLab": ["/usr/bin/python3", f"{peer}/logo_reportlab.py", f"{work}/logo.png", pages,
                  f"{work}/reportlab.pdf"],
    "pdfmake": ["node", f"{peer}/logo_pdfmake.js", f"{work}/logo.png", pages,
                f"{work}/pdfmake.pdf"],
}
times, peak = take_turns(runs, int(os.environ.get("ROUNDS", "3")))
def npages(path):
    out = subprocess.run(["qpdf", "--show-npages", path], capture_output=True, text=True)
    return int(out.stdout.strip())
def image_objects(path):
    # Image XObjects (not soft masks) of the file, each counted once.
    out = subprocess.run(["pdfimages", "-list", path], capture_output=True, text=True).stdout
    return len({line.split()[10] for line in out.splitlines()[2:] if line.split()[2] == "image"})
best = {label: min(t) for label, t in times.items()}
for label, cmd in runs.items():
    t = sorted(times[label])
    print(f"{label:10s} best {best[label]*1000:8.1f} ms  median {t[len(t)//2]*1000:8.1f} ms  "
          f"peak {peak[label]:6.1f} MB  file {os.path.getsize(cmd[-1])/1e3:8.1f} KB  "
          f"pages {npages(cmd[-1])}  image objects {image_objects(cmd[-1])}")
faster = min(("ReportLab", "pdfmake"), key=lambda l: best[l])
print(f"pagrino / {faster} (the faster peer): {best['pagrino'] / best[faster]:.3f}x time "
      f"(target at most 0.1x), {peak['pagrino'] / peak[faster]:.2f}x peak memory "
      f"(target at most 0.5x)")
PY
