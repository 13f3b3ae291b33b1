#!/usr/bin/env bash
# Builds HarfBuzz (with hb-subset) for the Linux programs, static and Release, from Debian's
# own source package (Debian's patches applied; scripts/source_packages.sh), with its own
# Unicode functions and OpenType shaper only. Debian ships HarfBuzz as shared objects alone,
# and those pull in GLib, graphite2, FreeType, libpng and more: loading them cost a run in an
# installed font about 4 ms.
#
# The last line on stdout is the prefix:
#
#   prefix=$(scripts/linux_deps.sh)
#   cmake -DWENDMARK_LINUX_DEPS="$prefix" ...
#
# Environment: WENDMARK_LINUX_DEPS_CACHE (default /var/cache/wendmark/linux-deps),
# WENDMARK_LINUX_DEPS_JOBS (default 2).
set -euo pipefail

SCRIPT_NAME=linux_deps
# Bump when anything below changes what gets built.
RECIPE_VERSION=1
SOURCE_PACKAGES=(harfbuzz)

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=source_packages.sh
source "$root_dir/scripts/source_packages.sh"
cache_root=${WENDMARK_LINUX_DEPS_CACHE:-/var/cache/wendmark/linux-deps}
jobs=${WENDMARK_LINUX_DEPS_JOBS:-2}

bash "$root_dir/scripts/install_deps.sh" >&2

start_cache
find_versions
reuse_or_start "$(
  echo "compiler $(g++ --version | head -n1)"
  echo "package libc6-dev $(pkg_version libc6-dev)"
)"
fetch_sources

# Position-independent, so that the test programs (position-independent executables) can
# link it as well as the programs (at a fixed address).
BUILD_ARGS=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
build harfbuzz -- "${HARFBUZZ_ARGS[@]}"
dedupe_harfbuzz_subset ar ranlib
copy_licence harfbuzz "${srcdir[harfbuzz]}/debian/copyright" "${srcdir[harfbuzz]}/COPYING"

finish
