#!/usr/bin/env bash
# Makes a wine prefix of its own from a template prefix in which nothing runs:
#
#   scripts/wine_prefix_copy.sh TEMPLATE NEW_PREFIX
#
# The files that wine only reads (its DLLs, programs, NLS tables and the like) are hard links to
# the template's, where the two lie on one file system; the registry and everything else are
# copies of the new prefix's own. A prefix is some 700 MB, so a full copy for each test that
# needs a prefix of its own would fill a small disk.
set -euo pipefail
template=$1
new=$2
if ! cp -al "$template" "$new" 2>/dev/null; then
  rm -rf "$new"
  exec cp -a "$template" "$new"
fi
find "$new" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.nls' -o -iname '*.sys' \
  -o -iname '*.drv' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' \
  -o -iname '*.ds' \) -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv "$f.own" "$f"; done' _ {} +
