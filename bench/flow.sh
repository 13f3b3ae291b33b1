#!/usr/bin/env bash
# Justified paragraphs: `pagrino create` on 100 pages of about 400 words each (Helvetica 10 in
# a column as wide as the content box) against ReportLab's Paragraph flow (Debian's
# python3-reportlab) and pdfmake (npm) setting the same text in the same font and size, in one
# run with the commands taking turns: time, peak memory and file size.
# The peers are installed by bench/peers.sh, for the benchmark only.
# Usage: bench/flow.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
pagrino="$build/bin/pagrino"
[ -x "$pagrino" ] || { echo "missing $pagrino: build first" >&2; exit 1; }

# shellcheck source=peers.sh
. "$here/peers.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
python3 "$here/flow_text.py" "$work" 100
"$pagrino" create "$work/flow.json" "$work/warm.pdf" # prepares the settings folder

echo "== 100 pages of justified paragraphs"
BENCH_DIR="$here" NODE_PATH="$peers/node_modules" python3 - "$pagrino" "$work" "$here/peer" <<'PY'
import os, subprocess, sys
sys.path.insert(0, os.environ["BENCH_DIR"])
from turns import take_turns  # noqa: E402
pagrino, work, peer = sys.argv[1:4]
runs = {
    "pagrino": [pagrino, "create", f"{work}/flow.json", f"{work}/pagrino.pdf"],
    "ReportLab": ["/usr/bin/python3", f"{peer}/flow_reportlab.py", f"{work}/text.json",
                  f"{work}/reportlab.pdf"],
    "pdfmake": ["node", f"{peer}/flow_pdfmake.js", f"{work}/text.json", f"{work}/pdfmake.pdf"],
}
times, peak = take_turns(runs, 7)
def pages(path):
    out = subprocess.run(["qpdf", "--show-npages", path], capture_output=True, text=True)
    return int(out.stdout.strip())
best = {label: min(t) for label, t in times.items()}
for label, cmd in runs.items():
    t = sorted(times[label])
    print(f"{label:10s} best {best[label]*1000:8.1f} ms  median {t[len(t)//2]*1000:8.1f} ms  "
          f"peak {peak[label]:6.1f} MB  file {os.path.getsize(cmd[-1])/1e3:7.1f} KB  "
          f"pages {pages(cmd[-1])}")
faster = min(("ReportLab", "pdfmake"), key=lambda l: best[l])
print(f"pagrino / {faster} (the faster peer): {best['pagrino'] / best[faster]:.3f}x time "
      f"(target at most 0.2x), {peak['pagrino'] / peak[faster]:.2f}x peak memory "
      f"(target at most 1x)")
PY
