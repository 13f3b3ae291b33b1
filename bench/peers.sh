# The peers of the benchmarks, sourced by bench/flow.sh and bench/logos.sh: ReportLab from
# Debian (python3-reportlab) and pdfmake from npm, installed here for the benchmarks only (the
# build and its tests do not need them), pdfmake into WENDMARK_BENCH_PEERS (default
# /var/cache/wendmark/bench-peers). Sets `peers`, the folder that holds node_modules.
peers=${WENDMARK_BENCH_PEERS:-/var/cache/wendmark/bench-peers}
pdfmake_version=0.2.23
if ! /usr/bin/python3 -c 'import reportlab' 2>/dev/null || ! command -v node >/dev/null ||
  ! command -v npm >/dev/null; then
  [ "$(id -u)" -eq 0 ] && SUDO= || SUDO=sudo
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    python3-reportlab nodejs npm >/dev/null
fi
if ! grep -qs "\"version\": \"$pdfmake_version\"" "$peers/node_modules/pdfmake/package.json"; then
  mkdir -p "$peers"
  (cd "$peers" && npm install --silent --no-audit --no-fund "pdfmake@$pdfmake_version" >&2)
fi
