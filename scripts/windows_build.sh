#!/usr/bin/env bash
# The Windows build, from a fresh Debian 12 machine: installs the cross compilers and wine,
# builds (or reuses) the prefix of Windows libraries, cross-builds wendmark.exe and
# pagrino.exe, checks that they need Windows' own DLLs only, and packs
# dist/wendmark-<version>-win64.zip with the programs, the README, the description schema and
# the licences of what
# is linked into them, and dist/wendmark-<version>-x64.msi, an installer of the same files.
#
#   scripts/windows_build.sh           # the programs and the zip (make windows)
#   scripts/windows_build.sh --tests   # also every test, run under wine (make windows-test)
#
# Environment: WIN_BUILD (build folder, default build-win), JOBS (default 2),
# WENDMARK_WIN_DEPS (a dependency prefix to use as it is), and those of windows_deps.sh.
set -euo pipefail

log() { printf 'windows_build: %s\n' "$*" >&2; }
die() { log "FAILED: $*"; exit 1; }

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root_dir"
build=${WIN_BUILD:-build-win}
jobs=${JOBS:-2}
tests=OFF
if [ "${1:-}" = --tests ]; then
  tests=ON
fi

bash scripts/install_deps.sh windows
prefix=${WENDMARK_WIN_DEPS:-}
if [ -z "$prefix" ]; then
  prefix=$(bash scripts/windows_deps.sh | tail -n1)
fi
[ -f "$prefix/.complete" ] || die "$prefix is not a complete dependency prefix"
log "dependency prefix: $prefix ($(tr '\n' ' ' <"$prefix/versions.txt"))"

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain_mingw64.cmake \
  -DWENDMARK_WIN_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DWENDMARK_TESTS="$tests" >/dev/null
if [ "$tests" = ON ]; then
  cmake --build "$build" -j "$jobs"
else
  cmake --build "$build" -j "$jobs" --target wendmark pagrino
fi

# A program that needs a DLL that Windows does not have (libwinpthread-1.dll, zlib1.dll, ...)
# does not start on a clean machine.
system_dlls='^(kernel32|msvcrt|user32|advapi32|gdi32|shell32|ole32|oleaut32|ws2_32|bcrypt|winhttp|crypt32|rpcrt4|api-ms-win-[a-z0-9-]+)\.dll$'
for exe in wendmark pagrino; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$build/bin/$exe.exe" | awk '/DLL Name:/ {print $3}')
  [ -n "$dlls" ] || die "$exe.exe: no DLL imports found"
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls" || die "$exe.exe imports $dll"
  done <<<"$dlls"
  log "$exe.exe imports $(echo $dlls)"
done

# The zip: the programs without their symbol tables, the README, the schema of page
# descriptions, and the licences.
version=$(sed -nE 's/^project\(wendmark VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "no version in CMakeLists.txt"
name=wendmark-$version-win64
stage=$build/dist/$name
rm -rf "$build/dist"
mkdir -p "$stage/licenses" dist
for exe in wendmark pagrino; do
  x86_64-w64-mingw32-strip -o "$stage/$exe.exe" "$build/bin/$exe.exe"
done
cp README.md "$stage/README.md"
cp docs/description.schema.json "$stage/description.schema.json"
# Linked into the programs: yaml-cpp, FreeType, HarfBuzz, FriBidi, libpng, zlib, the MinGW-w64
# runtime and GCC's runtime libraries (from the prefix); RapidJSON's headers; the built-in Roboto
# font; the line breaking classes made from the Unicode Character Database; the width tables made
# from Adobe's font metrics.
for pkg in yaml-cpp freetype harfbuzz fribidi libpng1.6 libz-mingw-w64 mingw-w64 gcc-mingw-w64; do
  [ -d "$prefix/licenses/$pkg" ] || die "no licence files for $pkg in $prefix"
  cp -r "$prefix/licenses/$pkg" "$stage/licenses/$pkg"
done
for pkg in rapidjson-dev fonts-roboto-unhinted unicode-data; do
  mkdir -p "$stage/licenses/${pkg%-dev}"
  cp "/usr/share/doc/$pkg/copyright" "$stage/licenses/${pkg%-dev}/copyright"
done
mkdir -p "$stage/licenses/adobe-font-metrics"
cp src/composer/pageFonts/afm/README.md "$stage/licenses/adobe-font-metrics/README.md"
cp "$prefix/versions.txt" "$stage/licenses/versions.txt"

rm -f "dist/$name.zip"
python3 - "$build/dist" "$name" "dist/$name.zip" <<'PY'
import os, sys, zipfile
base, name, out = sys.argv[1:]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for folder, _, files in sorted(os.walk(os.path.join(base, name))):
        for f in sorted(files):
            path = os.path.join(folder, f)
            z.write(path, os.path.relpath(path, base))
PY
log "made dist/$name.zip ($(stat -c %s "dist/$name.zip") bytes)"
# The installer of the same files (the packaging tests install it under wine).
bash scripts/msi_build.sh "$stage" "$version" "dist/wendmark-$version-x64.msi"

if [ "$tests" = ON ]; then
  bash scripts/run_tests.sh "$build" "$jobs" --timeout 300
fi
