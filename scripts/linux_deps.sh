#!/usr/bin/env bash
# Builds HarfBuzz (with hb-subset) and libcurl for the Linux programs, static and Release, from
# Debian's own source packages (Debian's patches applied; scripts/source_packages.sh).
# - HarfBuzz with its own Unicode functions and OpenType shaper only. Debian ships it as shared
#   objects alone, and those pull in GLib, graphite2, FreeType, libpng and more: loading them
#   cost a run in an installed font about 4 ms.
# - libcurl with HTTP and HTTPS (OpenSSL) only, trusting what Debian's own build trusts. The
#   programs are linked wholly static, which a shared libcurl would forbid; Debian's libcurl
#   also brings a tree of shared objects (LDAP, Kerberos, SSH, HTTP/2, IDN...) that cost a
#   look-up about 20 ms to load.
#
# The last line on stdout is the prefix:
#
#   prefix=$(scripts/linux_deps.sh)
#   cmake -DWENDMARK_LINUX_DEPS="$prefix" ...
#
# `make deps` runs it and keeps the prefix in build-deps/linux.prefix for the builds.
#
# Environment: WENDMARK_LINUX_DEPS_CACHE (default /var/cache/wendmark/linux-deps),
# WENDMARK_LINUX_DEPS_JOBS (default: every core).
set -euo pipefail

SCRIPT_NAME=linux_deps
SOURCE_PACKAGES=(harfbuzz curl)

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RECIPE_FILES=("$root_dir/scripts/linux_deps.sh" "$root_dir/scripts/source_packages.sh")
# shellcheck source=source_packages.sh
source "$root_dir/scripts/source_packages.sh"
cache_root=${WENDMARK_LINUX_DEPS_CACHE:-/var/cache/wendmark/linux-deps}
jobs=${WENDMARK_LINUX_DEPS_JOBS:-$(nproc)}

bash "$root_dir/scripts/install_deps.sh" >&2

start_cache
find_versions
reuse_or_start "$(
  echo "compiler $(g++ --version | head -n1)"
  echo "package libc6-dev $(pkg_version libc6-dev)"
  echo "package libssl-dev $(pkg_version libssl-dev)"
)"
fetch_sources

# Position-independent, as every program that links it is: the static-pie programs, the test
# programs and the sanitizer and fuzz builds.
BUILD_ARGS=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
build harfbuzz -- "${HARFBUZZ_ARGS[@]}"
dedupe_harfbuzz_subset ar ranlib
copy_licence harfbuzz "${srcdir[harfbuzz]}/debian/copyright" "${srcdir[harfbuzz]}/COPYING"

# HTTP and HTTPS on OpenSSL, the threaded resolver, IPv6; no other protocol and no optional
# library (the client decompresses gzip itself, sends no cookies and speaks HTTP/1.1). The
# trusted roots are where Debian's libcurl looks for them.
CURL_ARGS=(
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DPICKY_COMPILER=OFF
  -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON
  -DCURL_USE_OPENSSL=ON -DENABLE_THREADED_RESOLVER=ON -DENABLE_IPV6=ON -DUSE_NGHTTP2=OFF
  -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_GSSAPI=OFF
  -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF
  -DCURL_CA_PATH=/etc/ssl/certs -DCURL_CA_BUNDLE=/etc/ssl/certs/ca-certificates.crt
)
build curl -- "${CURL_ARGS[@]}"
copy_licence curl "${srcdir[curl]}/debian/copyright" "${srcdir[curl]}/COPYING"

for lib in libharfbuzz.a libharfbuzz-subset.a libcurl.a; do
  [ -f "$prefix/lib/$lib" ] || die "the build installed no lib/$lib"
done

finish
