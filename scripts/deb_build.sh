#!/usr/bin/env bash
# The Debian package (make deb): dist/wendmark_<version>_amd64.deb with the static programs,
# their manual pages, the description schema, the copyright and licences of everything linked into the programs, and
# the changelog; then lintian's verdict on it. Prints the package's path as its last line.
#
#   scripts/deb_build.sh [BUILD]        # BUILD: a Release build folder, default build
#
# The version is the build's project version (CMake's). The programs are linked wholly static,
# so the package depends on nothing; file times are those of the last commit, so that the
# same tree gives the same package.
set -euo pipefail

log() { printf 'deb_build: %s\n' "$*" >&2; }
die() { log "FAILED: $*"; exit 1; }

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root_dir"
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || die "no build in $build (make build)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $build/CMakeCache.txt"
deps_prefix=$(sed -n 's/^WENDMARK_LINUX_DEPS:PATH=//p' "$build/CMakeCache.txt")
[ -f "$deps_prefix/versions.txt" ] || die "no dependency prefix in $build/CMakeCache.txt"
for program in wendmark pagrino; do
  file -b "$build/bin/$program" | grep -Eq 'statically linked|static-pie linked' ||
    die "$build/bin/$program is not linked static: the package would need libraries"
done
bash scripts/install_deps.sh deb

arch=amd64
package=wendmark
deb=dist/${package}_${version}_${arch}.deb
stage=$build/deb/root
doc=$stage/usr/share/doc/$package
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH=$epoch
maintainer='Wendmark developers <wendmark@example.org>'

rm -rf "$build/deb"
mkdir -p "$stage/DEBIAN" "$doc" dist
umask 022
PREFIX=/usr DESTDIR=$stage STRIP=1 bash scripts/install.sh "$build" >/dev/null
gzip -9n "$stage"/usr/share/man/man1/*.1
# The compiler's identification strings are of no use in an installed program.
for program in wendmark pagrino; do
  objcopy --remove-section=.comment "$stage/usr/bin/$program"
done
install -D -m 0644 packaging/debian/lintian-overrides "$stage/usr/share/lintian/overrides/$package"

# What is linked into the programs, by Debian source package: the binary package whose
# copyright file stands for it. bzip2 stays out: FreeType's use of it is left out by the linker.
linked=(
  "libc6-dev:the GNU C library"
  "libstdc++-12-dev:the GCC runtime libraries (libstdc++, libgcc)"
  "libyaml-cpp-dev:yaml-cpp"
  "zlib1g-dev:zlib"
  "libssl-dev:OpenSSL"
  "libfreetype-dev:FreeType"
  "libpng-dev:libpng"
  "libbrotli-dev:Brotli"
  "libfribidi-dev:FriBidi"
  "unicode-data:the Unicode Character Database (line breaking classes)"
  "rapidjson-dev:RapidJSON (headers)"
  "fonts-roboto-unhinted:the Roboto font (Roboto Regular, built in)"
)
built_using=()
{
  cat <<EOF
Wendmark: the programs wendmark and pagrino, made with their own page composer and PDF writer.

Homepage: https://wendmark.example.org/

Wendmark's own code and documentation: copyright the Wendmark developers.

The programs are linked statically and so contain code of the components listed below. Their
copyright and licence statements follow in full, each as Debian ships it (the Debian source
package and version the programs were built with stand in each heading); licences that Debian
keeps in /usr/share/common-licenses are referred to there.

EOF
  for entry in "${linked[@]}"; do
    bin=${entry%%:*}
    src=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$bin") ||
      die "$bin is not installed"
    echo "  ${entry#*:}: $src"
  done
  while read -r name ver; do
    echo "  $name: $name (= $ver), built static from Debian's source package"
  done <"$deps_prefix/versions.txt"
  echo "  the Adobe Font Metrics of the 14 standard PDF fonts (width tables)"
  for entry in "${linked[@]}"; do
    bin=${entry%%:*}
    src=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$bin")
    printf '\n\n==== %s: %s ====\n\n' "${entry#*:}" "$src"
    cat "/usr/share/doc/$bin/copyright"
  done
  while read -r name ver; do
    [ -f "$deps_prefix/licenses/$name/copyright" ] || die "no copyright file for $name"
    printf '\n\n==== %s: %s (= %s) ====\n\n' "$name" "$name" "$ver"
    cat "$deps_prefix/licenses/$name/copyright"
  done <"$deps_prefix/versions.txt"
  printf '\n\n==== the Adobe Font Metrics ====\n\n'
  cat src/composer/pageFonts/afm/README.md
} >"$doc/copyright"
for entry in "${linked[@]}"; do
  built_using+=("$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "${entry%%:*}")")
done
while read -r name ver; do
  built_using+=("$name (= $ver)")
done <"$deps_prefix/versions.txt"
built_using_field=$(printf '%s\n' "${built_using[@]}" | sort -u | paste -sd, | sed 's/,/, /g')

# Wendmark is its own upstream, so the package is native and its changelog is changelog.gz.
{
  printf '%s (%s) unstable; urgency=medium\n\n' "$package" "$version"
  printf '  * Wendmark %s: wendmark and pagrino, linked static, their manual\n' "$version"
  printf '    pages and the JSON Schema of page descriptions.\n\n'
  printf ' -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "@$epoch")"
} | gzip -9n >"$doc/changelog.gz"

installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Recommends: ca-certificates
Built-Using: $built_using_field
Section: utils
Priority: optional
Homepage: https://wendmark.example.org/
Description: PDF cover sheets with the postal address of an NHS organisation
 wendmark makes a one-page A4 PDF cover sheet carrying the postal address of
 an NHS organisation, looked up by its ODS code in the NHS organisation
 directory over HTTPS, or of any address typed on its command line.
 .
 pagrino, its page composer, turns a JSON page description into a PDF file,
 with the standard PDF fonts or installed TrueType fonts (shaped and
 embedded as subsets). The JSON Schema of page descriptions is in
 /usr/share/wendmark, for editors to check descriptions with.
 .
 Both programs are linked statically and need no other package; the look-up
 trusts the certificate authorities of ca-certificates.
EOF
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -exec touch --no-dereference -d "@$epoch" {} +

rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
log "made $deb ($(stat -c %s "$deb") bytes)"

# lintian's verdict, shown whole with the overridden tags (O:) and the reasons the overrides
# give (N:); an error or a warning that no override covers (E:, W:) fails the build.
# (lintian's own --fail-on counts overridden tags as well when they are shown.)
lintian_out=$build/deb/lintian.txt
lintian --display-info --show-overrides "$deb" >"$lintian_out" 2>&1 || true
sed 's/^/lintian: /' "$lintian_out" >&2
if grep -Eq '^[EW]: ' "$lintian_out"; then
  die "lintian found faults in $deb"
fi
grep -q "^O: $package: embedded-library" "$lintian_out" || die "lintian did not run"
echo "$deb"
