#!/usr/bin/env bash
# Builds the libraries that our Windows programs link and that Debian ships for Linux only:
# yaml-cpp, FreeType, HarfBuzz (with hb-subset), FriBidi, libpng and GoogleTest (with GoogleMock),
# static and Release, cross-compiled with MinGW-w64 from Debian's own source packages (Debian's
# patches applied; scripts/source_packages.sh). zlib is Debian's libz-mingw-w64-dev; RapidJSON is the
# host's header-only copy.
#
# The last line on stdout is the prefix:
#
#   prefix=$(scripts/windows_deps.sh)
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain_mingw64.cmake -DWENDMARK_WIN_DEPS="$prefix" ...
#
# Environment: WENDMARK_WIN_DEPS_CACHE (default /var/cache/wendmark/win64-deps),
# WENDMARK_WIN_DEPS_JOBS (default: every core).
set -euo pipefail

SCRIPT_NAME=windows_deps
SOURCE_PACKAGES=(yaml-cpp freetype harfbuzz googletest fribidi)

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain=$root_dir/cmake/toolchain_mingw64.cmake
RECIPE_FILES=("$root_dir/scripts/windows_deps.sh" "$root_dir/scripts/source_packages.sh"
              "$toolchain")
# shellcheck source=source_packages.sh
source "$root_dir/scripts/source_packages.sh"
cache_root=${WENDMARK_WIN_DEPS_CACHE:-/var/cache/wendmark/win64-deps}
jobs=${WENDMARK_WIN_DEPS_JOBS:-$(nproc)}
[ -f "$toolchain" ] || die "missing $toolchain"

# The cross compilers, wine and the source tools come from the one install script.
bash "$root_dir/scripts/install_deps.sh" windows >&2

start_cache
find_versions
# libpng's source versions, newest first: the archive may list a version that it no longer
# serves, so its block below builds the newest one that downloads.
libpng_versions=$(apt-cache "${apt_opts[@]}" showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -rV)
[ -n "$libpng_versions" ] || die "no source package libpng1.6 in the archive"
reuse_or_start "$(
  echo "source libpng1.6 $(echo $libpng_versions)"
  echo "compiler $(x86_64-w64-mingw32-g++-posix --version | head -n1)"
  for p in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev; do
    echo "package $p $(pkg_version "$p")"
  done
)"
fetch_sources

BUILD_ARGS=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DWENDMARK_WIN_DEPS="$prefix"
            -DWENDMARK_WIN_HOST_HEADERS=)

build yaml-cpp -- \
  -DYAML_BUILD_SHARED_LIBS=OFF -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
  -DYAML_CPP_BUILD_CONTRIB=ON

# Against the MinGW zlib: FreeType's own copy would clash with libz.a in our programs.
build freetype -- \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
  -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# Without Threads HarfBuzz locks with Windows critical sections instead of winpthread, and its
# exported target does not name Threads::Threads, which a user's project would then have to
# define.
build harfbuzz -- "${HARFBUZZ_ARGS[@]}" \
  -DHB_HAVE_UNISCRIBE=OFF -DHB_HAVE_GDI=OFF -DHB_HAVE_DIRECTWRITE=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON
dedupe_harfbuzz_subset x86_64-w64-mingw32-ar x86_64-w64-mingw32-ranlib

# --- libpng (image files) --------------------------------------------------------------------
# The library only (no tools, tests or shared copy), against the MinGW zlib as FreeType is.
for v in $libpng_versions; do
  if (cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "libpng1.6=$v") \
    >>"$work/logs/fetch-libpng.log" 2>&1; then
    version[libpng1.6]=$v
    break
  fi
done
[ -n "${version[libpng1.6]:-}" ] || { tail -n 30 "$work/logs/fetch-libpng.log"; die "no libpng1.6 source downloads"; }
srcdir[libpng1.6]=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
[ -n "${srcdir[libpng1.6]}" ] || die "no unpacked source for libpng1.6"
echo "libpng1.6 ${version[libpng1.6]}" >>"$prefix/versions.txt"
build libpng1.6 -- \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
copy_licence libpng1.6 "${srcdir[libpng1.6]}/debian/copyright" "${srcdir[libpng1.6]}/LICENSE"
# ----------------------------------------------------------------------------------------------

# Windows threads in GoogleTest (it has native ones); its exported targets carry the same
# GTEST_HAS_PTHREAD=0 to their users, so the library and the tests agree on its classes.
build googletest -- \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON \
  -Dgtest_build_tests=OFF -Dgtest_build_samples=OFF -Dgmock_build_tests=OFF

# --- FriBidi -------------------------------------------------------------------------------
# The library alone (no tools, tests or documentation). Its own builds are Meson and Autotools;
# the two headers they generate are written here, and the sources (the generated tables are in
# the release) are compiled with CMake as the other packages are.
fribidi_cmake=${srcdir[fribidi]}/wendmark-cmake
mkdir -p "$fribidi_cmake"
fribidi_version=$(sed -nE "s/.*[ (]version *: *'([0-9.]+)'.*/\1/p" "${srcdir[fribidi]}/meson.build" | head -n1)
[ -n "$fribidi_version" ] || die "no version in fribidi's meson.build"
IFS=. read -r fb_major fb_minor fb_micro <<<"$fribidi_version"
cat >"$fribidi_cmake/fribidi-config.h" <<EOF_CONFIG
#ifndef FRIBIDI_CONFIG_H
#define FRIBIDI_CONFIG_H
#define FRIBIDI "fribidi"
#define FRIBIDI_NAME "GNU FriBidi"
#define FRIBIDI_BUGREPORT ""
#define FRIBIDI_VERSION "$fribidi_version"
#define FRIBIDI_MAJOR_VERSION $fb_major
#define FRIBIDI_MINOR_VERSION $fb_minor
#define FRIBIDI_MICRO_VERSION $fb_micro
#define FRIBIDI_INTERFACE_VERSION 4
#define FRIBIDI_INTERFACE_VERSION_STRING "4"
#define FRIBIDI_SIZEOF_INT 4
#endif
EOF_CONFIG
cat >"$fribidi_cmake/config.h" <<'EOF_CONFIG'
#define HAVE_MEMMOVE 1
#define HAVE_MEMSET 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_STRINGIZE 1
#define SIZEOF_INT 4
EOF_CONFIG
cat >"$fribidi_cmake/CMakeLists.txt" <<'EOF_CMAKE'
cmake_minimum_required(VERSION 3.16)
project(fribidi C)
file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/../lib/*.c)
add_library(fribidi STATIC ${sources})
target_include_directories(fribidi PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_CURRENT_SOURCE_DIR}/../lib)
target_compile_definitions(fribidi PRIVATE HAVE_CONFIG_H FRIBIDI_LIB_STATIC)
file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/../lib/fribidi*.h)
install(TARGETS fribidi ARCHIVE DESTINATION lib)
install(FILES ${headers} ${CMAKE_CURRENT_SOURCE_DIR}/fribidi-config.h DESTINATION include/fribidi)
EOF_CMAKE
build fribidi wendmark-cmake --
[ -f "$prefix/lib/libfribidi.a" ] || die "the build installed no lib/libfribidi.a"
copy_licence fribidi "${srcdir[fribidi]}/COPYING"
# ----------------------------------------------------------------------------------------------

# --- Licences ------------------------------------------------------------------------------
# Debian's copyright file and the upstream licence of each library, plus the Debian packages
# whose code is linked into every program (zlib, the MinGW-w64 runtime, GCC's runtime).
for p in "${SOURCE_PACKAGES[@]}"; do
  copy_licence "$p" "${srcdir[$p]}/debian/copyright"
done
copy_licence yaml-cpp "${srcdir[yaml-cpp]}/LICENSE"
copy_licence freetype "${srcdir[freetype]}/LICENSE.TXT" "${srcdir[freetype]}/docs/FTL.TXT" \
  "${srcdir[freetype]}/docs/GPLv2.TXT"
copy_licence harfbuzz "${srcdir[harfbuzz]}/COPYING"
copy_licence googletest "${srcdir[googletest]}/LICENSE"
copy_licence libz-mingw-w64 /usr/share/doc/libz-mingw-w64-dev/copyright
copy_licence mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright
copy_licence gcc-mingw-w64 /usr/share/doc/gcc-mingw-w64-base/copyright

finish
