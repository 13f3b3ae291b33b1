#!/usr/bin/env bash
# A table of 100,000 rows through `pagrino create`: the file is whole and sound for qpdf, and
# its pages take the rows in order, 46 a page, with the header on each.
set -uo pipefail
pagrino=$(realpath "$1")
bench=$(realpath "$2") # bench/tables
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
cd "$work" || exit 1

/usr/bin/python3 "$bench/pagrino_table.py" 100000 rows.json || exit 1
timeout 120 "$pagrino" create rows.json rows.pdf
check "100,000 rows composed" test $? -eq 0
qpdf_check() { qpdf --check "$1" >/dev/null; }
check "qpdf --check passes" qpdf_check rows.pdf
pages=$(pdfinfo rows.pdf | sed -n 's/^Pages: *//p')
# A row of Helvetica 10 with its padding and line is 16.06 points high: 46 to a page under
# the header, in the 762 points that the margins leave.
check "2174 pages" test "$pages" = 2174
# The first and the last two pages: the header on each, the rows where they fall.
page_rows() { # first, last page: the first word of each line, blank lines dropped
  pdftotext -f "$1" -l "$2" -layout rows.pdf - | tr -d '\f' | awk 'NF { print $1 }' | paste -sd ' '
}
check "page 1: the header and rows 1 to 46" \
  test "$(page_rows 1 1)" = "No. $(seq -s ' ' 1 46)"
check "the last two pages: the header on each, rows 99,913 to 100,000" \
  test "$(page_rows $((pages - 1)) "$pages")" = "No. $(seq -s ' ' 99913 99958) No. $(seq -s ' ' 99959 100000)"
finish
