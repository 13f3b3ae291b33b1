#!/usr/bin/env bash
# Builds the libraries that our Windows programs link and that Debian ships for Linux only:
# yaml-cpp, FreeType, HarfBuzz (with hb-subset) and GoogleTest (with GoogleMock), static and
# Release, cross-compiled with MinGW-w64 from Debian's own source packages (Debian's patches
# applied). zlib is Debian's libz-mingw-w64-dev; RapidJSON is the host's header-only copy.
#
# The result is a prefix outside the checkout, keyed by the source versions, the compiler
# and RECIPE_VERSION; a complete prefix for the key is reused as it is. Progress goes to
# stderr; the last line on stdout is the prefix:
#
#   prefix=$(scripts/windows_deps.sh)
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain_mingw64.cmake -DWENDMARK_WIN_DEPS="$prefix" ...
#
# Environment: WENDMARK_WIN_DEPS_CACHE (default /var/cache/wendmark/win64-deps),
# WENDMARK_WIN_DEPS_JOBS (default 2).
set -euo pipefail

# Bump when anything below (or in cmake/toolchain_mingw64.cmake) changes what gets built.
RECIPE_VERSION=1

# Debian source packages built here, in build order.
SOURCE_PACKAGES=(yaml-cpp freetype harfbuzz googletest)

# Only the prefix goes to stdout, at the very end.
exec 3>&1 1>&2

log() { printf 'windows_deps: %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain=$root_dir/cmake/toolchain_mingw64.cmake
cache_root=${WENDMARK_WIN_DEPS_CACHE:-/var/cache/wendmark/win64-deps}
jobs=${WENDMARK_WIN_DEPS_JOBS:-2}
[ -f "$toolchain" ] || die "missing $toolchain"

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# The cross compilers, wine and the source tools come from the one install script.
bash "$root_dir/scripts/install_deps.sh" windows >&2

if [ ! -d "$cache_root" ]; then
  $SUDO mkdir -p "$cache_root"
  [ -z "$SUDO" ] || $SUDO chown "$(id -u):$(id -g)" "$cache_root"
fi

# One run at a time per cache: a second caller waits and then finds the prefix built.
exec 9>"$cache_root/.lock"
flock 9

# --- Private apt state for the source packages ---------------------------------------------
# The system's lists and cache stay untouched; ours are kept in the cache so that a run
# without the archive can still compute the key from the lists of the last run.
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  src_list=$apt_dir/deb-src.sources
  sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src_list.new"
elif [ -f /etc/apt/sources.list ]; then
  src_list=$apt_dir/deb-src.list
  sed -nE 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$src_list.new"
else
  die "no Debian archive configured in /etc/apt"
fi
mv "$src_list.new" "$src_list"
apt_opts=(
  -o "Dir::Etc::sourcelist=$src_list"
  -o Dir::Etc::sourceparts=/nonexistent
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
)
if ! apt-get "${apt_opts[@]}" -qq --error-on=any update >&2; then
  if compgen -G "$apt_dir/lists/*Sources*" >/dev/null; then
    log "warning: source lists not refreshed; using those of the last run"
  else
    die "cannot fetch the source package lists"
  fi
fi

# The version apt-get source would fetch: the name of the .dsc it would download.
source_version() {
  local dsc
  dsc=$(apt-get "${apt_opts[@]}" source --print-uris -qq "$1" | awk '{print $2}' | grep '\.dsc$' | head -n1)
  [ -n "$dsc" ] || die "no source package $1 in the archive"
  dsc=${dsc%.dsc}
  printf '%s\n' "${dsc#"$1"_}"
}

declare -A version
for p in "${SOURCE_PACKAGES[@]}"; do
  version[$p]=$(source_version "$p")
done

pkg_version() { dpkg-query -W -f='${Version}' "$1"; }

key_inputs=$(
  echo "recipe $RECIPE_VERSION"
  for p in "${SOURCE_PACKAGES[@]}"; do echo "source $p ${version[$p]}"; done
  echo "compiler $(x86_64-w64-mingw32-g++-posix --version | head -n1)"
  for p in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev; do
    echo "package $p $(pkg_version "$p")"
  done
)
key=r$RECIPE_VERSION-$(printf '%s\n' "$key_inputs" | sha256sum | cut -c1-16)
prefix=$cache_root/$key
stamp=$prefix/.complete

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  log "up to date: $prefix"
  echo "$prefix" >&3
  exit 0
fi

# --- Build ---------------------------------------------------------------------------------
log "building $key into $prefix"
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d "$cache_root/.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/logs"

# apt downloads as the unprivileged _apt user when it runs as root.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chown _apt "$work/src"
fi
log "fetching sources: $(for p in "${SOURCE_PACKAGES[@]}"; do printf '%s=%s ' "$p" "${version[$p]}"; done)"
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "${SOURCE_PACKAGES[@]}") \
  >"$work/logs/fetch.log" 2>&1 || { tail -n 30 "$work/logs/fetch.log"; die "apt-get source failed"; }

declare -A srcdir
: >"$prefix/versions.txt"
for p in "${SOURCE_PACKAGES[@]}"; do
  [ -f "$work/src/${p}_${version[$p]}.dsc" ] || die "fetched $p is not version ${version[$p]}"
  dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$p-*" | head -n1)
  [ -n "$dir" ] || die "no unpacked source for $p"
  srcdir[$p]=$dir
  # The changelog has the full version (with any epoch) of what was unpacked.
  echo "$p $(dpkg-parsechangelog -l "$dir/debian/changelog" -S Version)" >>"$prefix/versions.txt"
done

build() { # build PACKAGE [SOURCE-SUBDIR] -- CMAKE-ARGS...
  local p=$1 sub=. start=$SECONDS
  shift
  if [ "$1" != -- ]; then sub=$1; shift; fi
  shift
  local log_file=$work/logs/$p.log
  log "building $p ${version[$p]}"
  if ! {
    cmake -S "${srcdir[$p]}/$sub" -B "$work/build/$p" \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DWENDMARK_WIN_DEPS="$prefix" \
      -DWENDMARK_WIN_HOST_HEADERS= \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_INSTALL_LIBDIR=lib \
      -DCMAKE_INSTALL_INCLUDEDIR=include \
      -DBUILD_SHARED_LIBS=OFF \
      "$@" &&
      cmake --build "$work/build/$p" -j "$jobs" &&
      cmake --install "$work/build/$p"
  } >"$log_file" 2>&1; then
    tail -n 40 "$log_file"
    die "$p failed; the whole log was $log_file"
  fi
  log "built $p in $((SECONDS - start)) s"
}

build yaml-cpp -- \
  -DYAML_BUILD_SHARED_LIBS=OFF -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
  -DYAML_CPP_BUILD_CONTRIB=ON

# Against the MinGW zlib: FreeType's own copy would clash with libz.a in our programs.
build freetype -- \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
  -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# HarfBuzz's built-in Unicode functions and OpenType shaper only. Its exported target takes
# its include folder from CMAKE_INSTALL_INCLUDEDIR before it includes GNUInstallDirs, so
# without the value given above the target would point at /harfbuzz. Without Threads it locks
# with Windows critical sections instead of winpthread, and its exported target does not
# name Threads::Threads, which a user's project would then have to define.
build harfbuzz -- \
  -DHB_BUILD_SUBSET=ON -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GRAPHITE2=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF \
  -DHB_HAVE_UNISCRIBE=OFF -DHB_HAVE_GDI=OFF -DHB_HAVE_DIRECTWRITE=OFF -DHB_BUILD_UTILS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON

# libharfbuzz.a is a single object, the amalgamated src/harfbuzz.cc, and libharfbuzz-subset.a
# repeats some of the files that it includes (hb-static.cc, hb-number.cc, ...): a program
# linking both stops on multiple definitions. Those members go from the subset library;
# libharfbuzz.a, which follows it on every link line, has them.
amalgam=${srcdir[harfbuzz]}/src/harfbuzz.cc
[ -f "$amalgam" ] || die "no $amalgam"
dups=()
for member in $(x86_64-w64-mingw32-ar t "$prefix/lib/libharfbuzz-subset.a"); do
  if grep -qxF "#include \"${member%.obj}\"" "$amalgam"; then
    dups+=("$member")
  fi
done
if [ "${#dups[@]}" -gt 0 ]; then
  x86_64-w64-mingw32-ar d "$prefix/lib/libharfbuzz-subset.a" "${dups[@]}"
  x86_64-w64-mingw32-ranlib "$prefix/lib/libharfbuzz-subset.a"
  log "removed from libharfbuzz-subset.a, already in libharfbuzz.a: ${dups[*]}"
fi

# Windows threads in GoogleTest (it has native ones); its exported targets carry the same
# GTEST_HAS_PTHREAD=0 to their users, so the library and the tests agree on its classes.
build googletest -- \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON \
  -Dgtest_build_tests=OFF -Dgtest_build_samples=OFF -Dgmock_build_tests=OFF

# --- Licences ------------------------------------------------------------------------------
# Debian's copyright file and the upstream licence of each library, plus the Debian packages
# whose code is linked into every program (zlib, the MinGW-w64 runtime, GCC's runtime).
copy_licence() { # copy_licence PACKAGE FILE...
  local dest=$prefix/licenses/$1 f
  shift
  mkdir -p "$dest"
  for f in "$@"; do
    [ -f "$f" ] || die "missing licence file $f"
    cp "$f" "$dest/"
  done
}
for p in "${SOURCE_PACKAGES[@]}"; do
  mkdir -p "$prefix/licenses/$p"
  cp "${srcdir[$p]}/debian/copyright" "$prefix/licenses/$p/copyright"
done
copy_licence yaml-cpp "${srcdir[yaml-cpp]}/LICENSE"
copy_licence freetype "${srcdir[freetype]}/LICENSE.TXT" "${srcdir[freetype]}/docs/FTL.TXT" \
  "${srcdir[freetype]}/docs/GPLv2.TXT"
copy_licence harfbuzz "${srcdir[harfbuzz]}/COPYING"
copy_licence googletest "${srcdir[googletest]}/LICENSE"
copy_licence libz-mingw-w64 /usr/share/doc/libz-mingw-w64-dev/copyright
copy_licence mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright
copy_licence gcc-mingw-w64 /usr/share/doc/gcc-mingw-w64-base/copyright

printf '%s\n' "$key_inputs" >"$prefix/key-inputs.txt"
# Written last: a prefix without it is a broken build and is redone.
echo "$key" >"$stamp"
log "done: $prefix"
echo "$prefix" >&3
