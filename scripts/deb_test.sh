#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root and runs its programs there:
#
#   scripts/deb_test.sh dist/wendmark_<version>_amd64.deb     # make deb-test
#   scripts/deb_test.sh --root-only                            # only make (or find) the root
#
# The root is a minimal Debian 12 (debootstrap's minbase: dpkg and the essential packages, no
# compilers, no libraries the programs might lean on), made once from the mirror that apt on
# this machine is configured with and kept as a tarball under /var/cache/wendmark; each test
# unpacks a fresh copy. Needs root (chroot, device nodes in the root).
#
# Environment: WENDMARK_DEB_ROOT_CACHE (the cache folder, default /var/cache/wendmark/debian-root).
set -euo pipefail

log() { printf 'deb_test: %s\n' "$*" >&2; }
die() { log "FAILED: $*"; exit 1; }

suite=bookworm
arch=amd64
cache=${WENDMARK_DEB_ROOT_CACHE:-/var/cache/wendmark/debian-root}
tarball=$cache/$suite-$arch-minbase.tar

[ "$(id -u)" -eq 0 ] || die "needs root (chroot and the root's device nodes)"

# The first URI of a deb822 stanza whose suites include ours, else of a one-line "deb" entry:
# the same mirror that apt uses here, so that nothing names a host of its own.
apt_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '
      BEGIN { RS = ""; FS = "\n" }
      {
        uri = ""; suites = ""; types = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
          if ($i ~ /^Suites:/) { suites = " " $i " " }
          if ($i ~ /^Types:/) { types = " " $i " " }
        }
        if (uri != "" && types ~ / deb / && suites ~ (" " suite " ")) { print uri; exit }
      }' "$f"
  done | head -n1
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  for f in "${lists[@]}"; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '$1 == "deb" && $0 ~ (" " suite " ") {
        for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; exit } }' "$f"
  done | head -n1
}

make_root() {
  if [ -f "$tarball" ]; then
    return
  fi
  command -v debootstrap >/dev/null || bash "$(dirname "${BASH_SOURCE[0]}")/install_deps.sh" deb
  local mirror
  mirror=$(apt_mirror | head -n1)
  [ -n "$mirror" ] || die "no $suite mirror in apt's sources"
  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  flock 9
  [ -f "$tarball" ] && return
  local build
  build=$(mktemp -d "$cache/root.XXXXXX")
  log "making a minimal $suite root from apt's mirror (a few minutes, once)"
  if ! debootstrap --variant=minbase --arch="$arch" "$suite" "$build" "$mirror" \
    >"$cache/debootstrap.log" 2>&1; then
    tail -n 20 "$cache/debootstrap.log" >&2
    rm -rf "$build"
    die "debootstrap failed (log: $cache/debootstrap.log)"
  fi
  tar -C "$build" -cf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf "$build"
  log "root cached in $tarball"
}

make_root
if [ "${1:-}" = --root-only ]; then
  exit 0
fi
deb=${1:?usage: deb_test.sh PACKAGE.deb}
[ -f "$deb" ] || die "no package $deb"
command -v qpdf >/dev/null || bash "$(dirname "${BASH_SOURCE[0]}")/install_deps.sh"

work=$(mktemp -d /var/tmp/wendmark-deb-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir "$root"
tar -C "$root" -xf "$tarball"
failures=0
check() { # description, condition...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# Runs a command inside the root as a user's shell would, from /home/user; sets rc.
in_root() {
  rc=0
  chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/home/user TZ=UTC \
    /bin/sh -c "cd /home/user && $1" >"$work/out" 2>"$work/err" || rc=$?
}

cp "$deb" "$root/tmp/package.deb"
mkdir -p "$root/home/user"
in_root "dpkg -i /tmp/package.deb"
check "dpkg -i: installed into a clean $suite root (status $rc)" test "$rc" -eq 0
[ "$rc" -eq 0 ] || cat "$work/err"
in_root "dpkg-query -W -f='\${Status}' wendmark"
check "dpkg: wendmark is installed" test "$(cat "$work/out")" = "install ok installed"
in_root "dpkg-query -W -f='\${Version} [\${Depends}\${Pre-Depends}]' wendmark"
check "no run-time dependencies ($(cat "$work/out"))" grep -qx '[^ ]* \[\]' "$work/out"
for f in /usr/bin/wendmark /usr/bin/pagrino /usr/share/man/man1/wendmark.1.gz \
  /usr/share/man/man1/pagrino.1.gz /usr/share/doc/wendmark/copyright \
  /usr/share/doc/wendmark/changelog.gz /usr/share/wendmark/description.schema.json; do
  check "installed $f" test -s "$root$f"
done

in_root "wendmark -ods leeds1 -address 'Dr A Smith \\nHigh Street Surgery \\nLeeds \\nLS1 1AA'"
check "wendmark -address: status 0 (stderr: $(cat "$work/err"))" test "$rc" -eq 0
check "wendmark: the banner" grep -qx Wendmark "$work/out"
check "wendmark: LEEDS1.pdf, a sound PDF" bash -c "qpdf --check '$root/home/user/LEEDS1.pdf' >/dev/null"
check "wendmark: the sheet carries the address" \
  bash -c "pdftotext '$root/home/user/LEEDS1.pdf' - | grep -q 'High Street Surgery'"
check "wendmark: the settings folder prepared" test -s "$root/home/user/.config/pagrino/config.yml"

cat >"$root/home/user/page.json" <<'JSON'
{"paper": "A4", "pages": {"1": {"content": {"text": [
  {"value": "Caerdydd: Siân ŵ ŷ, page %p of %P", "font": {"name": "Roboto-Regular", "size": 12}}]}}}}
JSON
in_root "pagrino create page.json page.pdf"
check "pagrino create: status 0 (stderr: $(cat "$work/err"))" test "$rc" -eq 0
check "pagrino create: a sound PDF in the built-in font" bash -c "qpdf --check '$root/home/user/page.pdf' >/dev/null"
check "pagrino create: the text" \
  bash -c "pdftotext '$root/home/user/page.pdf' - | grep -q 'Siân ŵ ŷ, page 1 of 1'"
in_root "pagrino version"
check "pagrino version" grep -q '^pagrino v' "$work/out"
in_root "pagrino schema"
check "pagrino schema: the installed schema" cmp -s "$work/out" "$root/usr/share/wendmark/description.schema.json"

# Without a network, a look-up fails as it should: one WARN line, status 1, no sheet.
rc=0
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/home/user \
  unshare -n /bin/sh -c 'cd /home/user && wendmark -ods RR8' >"$work/out" 2>"$work/err" || rc=$?
check "wendmark -ods without a network: status 1" test "$rc" -eq 1
check "wendmark -ods without a network: a WARN line" grep -q ' WARN: ' "$work/err"
check "wendmark -ods without a network: no sheet" test ! -e "$root/home/user/RR8.pdf"

in_root "dpkg-query -L wendmark"
files=$(cat "$work/out")
in_root "dpkg --purge wendmark"
check "dpkg --purge: status 0" test "$rc" -eq 0
left=
while read -r f; do
  if [ -f "$root$f" ] || [ -L "$root$f" ]; then left="$left $f"; fi
done <<<"$files"
check "dpkg --purge: none of the package's $(wc -l <<<"$files") paths left${left:+:$left}" \
  test -n "$files" -a -z "$left"

echo "$failures failed"
[ "$failures" -eq 0 ]
