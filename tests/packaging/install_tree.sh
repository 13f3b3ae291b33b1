#!/usr/bin/env bash
# make install's tree: exactly the programs, the manual pages and the description schema under
# PREFIX below DESTDIR, with their modes, the programs running from there and man finding the
# pages; a relative PREFIX refused before anything is written.
set -uo pipefail
install_sh=$1
build=$2
here=$(cd "$(dirname "$0")/../system" && pwd)
# shellcheck source=../system/checks.sh
. "$here/checks.sh"

stage=$work/stage
PREFIX=/opt/wm DESTDIR=$stage bash "$install_sh" "$build" >"$work/out" 2>"$work/err"
rc=$?
check "install: status 0, nothing on stderr" test "$rc" -eq 0 -a ! -s "$work/err"
listing=$(cd "$stage" && find . -type f -printf '%m %p\n' | sort)
check "install: the programs, the pages and the schema, nothing else" test "$listing" = "644 ./opt/wm/share/man/man1/pagrino.1
644 ./opt/wm/share/man/man1/wendmark.1
644 ./opt/wm/share/wendmark/description.schema.json
755 ./opt/wm/bin/pagrino
755 ./opt/wm/bin/wendmark"
check "install: each file named on stdout, without DESTDIR" test "$(sort "$work/out")" = "installed /opt/wm/bin/pagrino
installed /opt/wm/bin/wendmark
installed /opt/wm/share/man/man1/pagrino.1
installed /opt/wm/share/man/man1/wendmark.1
installed /opt/wm/share/wendmark/description.schema.json"
check "installed pagrino runs" bash -c "'$stage/opt/wm/bin/pagrino' version | grep -q '^pagrino v'"
check "installed wendmark runs" bash -c "'$stage/opt/wm/bin/wendmark' -h 2>&1 | grep -q '^Usage of'"
check "installed schema: what pagrino schema prints" bash -c "'$stage/opt/wm/bin/pagrino' schema | cmp -s - '$stage/opt/wm/share/wendmark/description.schema.json'"
check "installed programs are the built ones" cmp -s "$stage/opt/wm/bin/wendmark" "$build/bin/wendmark"
if command -v man >/dev/null; then
  check "man finds the pages in the tree" bash -c "man -M '$stage/opt/wm/share/man' -w wendmark pagrino >/dev/null"
fi

# Stripped (as the Debian package installs them): no symbol table, and still running.
PREFIX=/usr DESTDIR=$work/stripped STRIP=1 bash "$install_sh" "$build" >/dev/null 2>&1
check "STRIP=1: no symbol table" bash -c "! readelf -S '$work/stripped/usr/bin/pagrino' | grep -q ' .symtab'"
check "unstripped: a symbol table" bash -c "readelf -S '$stage/opt/wm/bin/pagrino' | grep -q ' .symtab'"
check "STRIP=1: the program runs" bash -c "'$work/stripped/usr/bin/pagrino' version | grep -q '^pagrino v'"

PREFIX=opt/wm DESTDIR=$work/relative bash "$install_sh" "$build" >"$work/out" 2>"$work/err"
rc=$?
check "relative PREFIX: refused" test "$rc" -ne 0 -a ! -e "$work/relative"
check "relative PREFIX: says so" grep -q "PREFIX must be an absolute path" "$work/err"
finish
