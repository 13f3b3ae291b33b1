#!/usr/bin/env bash
# Installs the peers of the table benchmark, which the build and its tests do not need:
# ReportLab from Debian (python3-reportlab) and pdfmake from npm, at the version that
# bench/flow.sh uses too, into WENDMARK_BENCH_PEERS (default /var/cache/wendmark/bench-peers).
# Prints the folder that holds node_modules.
set -euo pipefail
peers=${WENDMARK_BENCH_PEERS:-/var/cache/wendmark/bench-peers}
pdfmake_version=0.2.23

need=()
/usr/bin/python3 -c 'import reportlab' 2>/dev/null || need+=(python3-reportlab)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ "${#need[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); else as_root=(env); fi
  echo "installing: ${need[*]}" >&2
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install \
    -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
if ! grep -qs "\"version\": \"$pdfmake_version\"" "$peers/node_modules/pdfmake/package.json"; then
  mkdir -p "$peers"
  (cd "$peers" && npm install --silent --no-audit --no-fund "pdfmake@$pdfmake_version" >&2)
fi
echo "$peers"
