#!/usr/bin/env bash
# Installs the built programs, their manual pages and the description schema (make install):
#
#   scripts/install.sh [BUILD]          # BUILD: the build folder, default build
#
# Environment: PREFIX (default /usr/local), DESTDIR (a staging root put before every path,
# empty by default), STRIP=1 to install the programs without their symbol tables (the Debian
# package does). Prints nothing but the files it installs.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
prefix=${PREFIX:-/usr/local}
destdir=${DESTDIR:-}

die() { printf 'install: FAILED: %s\n' "$*" >&2; exit 1; }
case $prefix in
/*) ;;
*) die "PREFIX must be an absolute path, not '$prefix'" ;;
esac
prefix=${prefix%/}

bindir=$destdir$prefix/bin
mandir=$destdir$prefix/share/man/man1
datadir=$destdir$prefix/share/wendmark

# The JSON Schema of page descriptions: installed beside the programs' other data, so that
# editors can be pointed at it.
schema=$root_dir/docs/description.schema.json
[ -f "$schema" ] || die "no $schema"


put() { # mode source target
  install -D -m "$1" "$2" "$3"
  echo "installed ${3#"$destdir"}"
}

for program in wendmark pagrino; do
  [ -x "$build/bin/$program" ] || die "no $build/bin/$program: build first (make build)"
done
for program in wendmark pagrino; do
  if [ "${STRIP:-0}" = 1 ]; then
    install -d "$bindir"
    strip --strip-all -o "$bindir/$program" "$build/bin/$program"
    chmod 0755 "$bindir/$program"
    echo "installed ${bindir#"$destdir"}/$program"
  else
    put 0755 "$build/bin/$program" "$bindir/$program"
  fi
done
for page in wendmark.1 pagrino.1; do
  put 0644 "$root_dir/docs/man/$page" "$mandir/$page"
done
put 0644 "$schema" "$datadir/$(basename "$schema")"
