#!/usr/bin/env bash
# A 1,000-page form of 20 fields a page (8 text fields, 2 date fields, 4 check boxes, 2 radio
# groups of three buttons, 2 combo boxes and 2 list boxes, each with a label), beside the same
# pages without the fields (the heading and the labels as text boxes at the same places):
# `pagrino create` on both in one run, the commands taking turns (bench/turns.py); time, peak
# memory, file size, and the fields' share of each.
# Usage: bench/forms.sh BUILD_DIR [PAGES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pages=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
pagrino="$build/bin/pagrino"
[ -x "$pagrino" ] || { echo "missing $pagrino: build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PAGRINO_SETTINGS_DIR="$work/settings"
python3 - "$work" "$pages" <<'PY'
import json, sys
work, pages = sys.argv[1], int(sys.argv[2])
KINDS = (["textfield"] * 8 + ["datefield"] * 2 + ["checkbox"] * 4 + ["radiobuttongroup"] * 2 +
         ["combobox"] * 2 + ["listbox"] * 2)
def field(kind, page, i):
    f = {"id": f"p{page}f{i}", "pos": [130, 60 + 35 * i],
         "label": {"value": f"Question {i + 1}", "width": 120, "font": {"name": "$label"}}}
    if kind == "textfield":
        f["value"] = f"Answer {page}.{i}"
    elif kind == "datefield":
        f["value"] = "2026-12-19"
    elif kind == "checkbox":
        f["value"] = i % 2 == 0
    elif kind == "radiobuttongroup":
        f.update(buttons=["Yes", "No", "Unsure"], value="No")
    elif kind == "combobox":
        f.update(options=["Leeds", "York", "Hull"], value="York")
    else:
        f.update(options=["X-ray", "MRI"], value="MRI", height=30)
    return f
def page(n, with_fields):
    content = {"text": [{"value": f"Referral form, page {n}", "pos": [0, 20],
                         "font": {"name": "Helvetica-Bold", "size": 14}}]}
    if with_fields:
        for i, kind in enumerate(KINDS):
            content.setdefault(kind, []).append(field(kind, n, i))
    else:
        content["text"] += [{"value": f"Question {i + 1}", "pos": [0, 60 + 35 * i + 14],
                             "width": 120, "font": {"name": "$label"}} for i in range(len(KINDS))]
    return {"content": content}
for name, with_fields in (("form", True), ("plain", False)):
    d = {"origin": "UpperLeft", "margin": {"width": 40},
         "fonts": {"label": {"name": "Helvetica", "size": 10}},
         "pages": {str(n): page(n, with_fields) for n in range(1, pages + 1)}}
    json.dump(d, open(f"{work}/{name}.json", "w"))
PY
"$pagrino" create "$work/plain.json" "$work/warm.pdf" # prepares the settings folder

echo "== $pages pages of 20 form fields, and the same pages without them"
BENCH_DIR="$here" python3 - "$pagrino" "$work" "$pages" <<'PY'
import os, sys
sys.path.insert(0, os.environ["BENCH_DIR"])
from turns import take_turns  # noqa: E402
pagrino, work, pages = sys.argv[1:4]
runs = {
    "with fields": [pagrino, "create", f"{work}/form.json", f"{work}/form.pdf"],
    "without fields": [pagrino, "create", f"{work}/plain.json", f"{work}/plain.pdf"],
}
times, peak = take_turns(runs, int(os.environ.get("ROUNDS", "5")))
best = {label: min(t) for label, t in times.items()}
for label, cmd in runs.items():
    t = sorted(times[label])
    print(f"{label:15s} best {best[label]*1000:8.1f} ms  median {t[len(t)//2]*1000:8.1f} ms  "
          f"peak {peak[label]:6.1f} MB  file {os.path.getsize(cmd[-1])/1e6:6.2f} MB")
fields = int(pages) * 20
extra = best["with fields"] - best["without fields"]
print(f"with / without fields: {best['with fields'] / best['without fields']:.2f}x time, "
      f"{peak['with fields'] / peak['without fields']:.2f}x peak memory; "
      f"{extra / fields * 1e6:.1f} us and "
      f"{(os.path.getsize(runs['with fields'][-1]) - os.path.getsize(runs['without fields'][-1])) / fields:.0f} "
      f"bytes of file per field")
PY
qpdf --check "$work/form.pdf" >/dev/null && echo "qpdf --check: the $pages-page form is sound"
