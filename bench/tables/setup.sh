#!/usr/bin/env bash
# Installs the peers of the table benchmark, not needed by the build or its tests: ReportLab
# from Debian (python3-reportlab) and pdfmake from npm, at the version package.json pins, into
# PREFIX (default build/bench-peers). Prints the folder that holds node_modules.
# Usage: bench/tables/setup.sh [PREFIX]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:-$here/../../build/bench-peers}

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

mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
if ! cmp -s "$here/package.json" "$prefix/package.json" || [ ! -d "$prefix/node_modules/pdfmake" ]; then
  cp "$here/package.json" "$prefix/package.json"
  (cd "$prefix" && npm install --no-audit --no-fund --silent >&2)
fi
echo "$prefix"
