#!/usr/bin/env bash
# Runs a Windows program under wine in the given wine prefix, which is made on first use:
#
#   scripts/wine_run.sh PREFIX program.exe [arguments...]
#
# The Windows build's CTest runs its test programs through this (CMAKE_CROSSCOMPILING_EMULATOR).
# Parallel first runs wait for one another, so the prefix is made once.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all
# Without a UTF-8 locale wine cannot make files with non-ASCII names.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# No dialogs offering to fetch wine's Mono and Gecko add-ons.
export WINEDLLOVERRIDES='mscoree,mshtml='
if [ ! -f "$prefix/.wendmark-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.wendmark-ready" ]; then
    rm -rf "$prefix"
    wine wineboot --init >/dev/null 2>&1
    touch "$prefix/.wendmark-ready"
  fi
  exec 9>&-
fi
exec wine "$@"
