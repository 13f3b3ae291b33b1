#!/usr/bin/env bash
# The examples: each examples/NAME.json composed by pagrino into a PDF that qpdf --check finds
# sound, and the picture of its first page, examples/NAME.png (make examples). With --check the
# pictures are not written but compared with fresh ones, byte for byte (CI), and every
# description must have its picture and every picture its description.
#
#   scripts/examples.sh [--check] PAGRINO
#
# The picture is pdftoppm's, with fixed options. The examples draw in the built-in Roboto, which
# the PDF embeds, so that the picture does not depend on the fonts the machine has for the
# standard PDF fonts.
set -euo pipefail

log() { printf 'examples: %s\n' "$*" >&2; }
die() { log "FAILED: $*"; exit 1; }

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
pagrino=$(realpath "${1:?usage: examples.sh [--check] PAGRINO}")
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
examples=$root_dir/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A settings folder of its own: the user's settings and fonts play no part.
export PAGRINO_SETTINGS_DIR=$work/settings

render() { # PDF PNG
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile -aa yes -aaVector yes "$1" "${2%.png}"
}

failures=0
count=0
for json in "$examples"/*.json; do
  [ -e "$json" ] || die "no examples in $examples"
  name=$(basename "$json" .json)
  count=$((count + 1))
  pdf=$work/$name.pdf
  if ! "$pagrino" create "$json" "$pdf" 2>"$work/err"; then
    log "$name: pagrino create failed: $(cat "$work/err")"
    failures=$((failures + 1))
    continue
  fi
  if [ -s "$work/err" ]; then
    log "$name: pagrino create warned: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
  if ! qpdf --check "$pdf" >"$work/qpdf" 2>&1; then
    log "$name: qpdf --check: $(cat "$work/qpdf")"
    failures=$((failures + 1))
  fi
  if [ "$check" = 1 ]; then
    render "$pdf" "$work/$name.png"
    if [ ! -f "$examples/$name.png" ]; then
      log "$name: no examples/$name.png (make examples)"
      failures=$((failures + 1))
    elif ! cmp -s "$work/$name.png" "$examples/$name.png"; then
      log "$name: examples/$name.png is not the picture of examples/$name.json (make examples)"
      failures=$((failures + 1))
    else
      echo "ok   $name: sound PDF, picture in step"
    fi
  else
    render "$pdf" "$examples/$name.png"
    echo "examples/$name.png"
  fi
done
for png in "$examples"/*.png; do
  [ -e "$png" ] || continue
  if [ ! -f "${png%.png}.json" ]; then
    log "$(basename "$png"): a picture without its description"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || die "$failures of $count examples"
log "$count examples"
