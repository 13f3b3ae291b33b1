#!/usr/bin/env bash
# Cross-builds scripts/windows_smoke with cmake/toolchain_mingw64.cmake against the prefix of
# scripts/windows_deps.sh, checks that the programs import Windows system DLLs only, and runs
# them under wine (a private wine prefix for this run, removed afterwards). Any failure ends
# the script non-zero.
#
# Environment: WENDMARK_WIN_DEPS (a prefix to use instead of running windows_deps.sh),
# WENDMARK_SMOKE_FONT (a TrueType font; default Roboto from fonts-roboto-unhinted).
set -euo pipefail

log() { printf 'windows_smoke: %s\n' "$*" >&2; }
die() { log "FAILED: $*"; exit 1; }

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
font=${WENDMARK_SMOKE_FONT:-/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf}
[ -f "$font" ] || die "no font at $font (Debian package fonts-roboto-unhinted)"
[ -f /usr/include/rapidjson/document.h ] || die "no RapidJSON headers (Debian package rapidjson-dev)"

prefix=${WENDMARK_WIN_DEPS:-}
if [ -z "$prefix" ]; then
  prefix=$("$root_dir/scripts/windows_deps.sh" | tail -n1)
fi
[ -f "$prefix/.complete" ] || die "$prefix is not a complete dependency prefix"
log "dependency prefix: $prefix"

work=$(mktemp -d "${TMPDIR:-/tmp}/wendmark-win-smoke.XXXXXX")
export WINEPREFIX=$work/wine WINEDEBUG=-all
# wine keeps its server socket in a folder under TMPDIR: let it go with the rest.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
# No dialogs offering to fetch wine's Mono and Gecko add-ons.
export WINEDLLOVERRIDES='mscoree,mshtml='
cleanup() {
  # Ends the wineserver of this run's prefix only; it would otherwise linger for seconds.
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

build=$work/build
log "configuring"
cmake -S "$root_dir/scripts/windows_smoke" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root_dir/cmake/toolchain_mingw64.cmake" \
  -DWENDMARK_WIN_DEPS="$prefix" -DWENDMARK_SMOKE_FONT="$font" \
  -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; die "configure"; }
log "building"
cmake --build "$build" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; die "build"; }

# A program that needs a DLL Windows does not have (libwinpthread-1.dll, libstdc++-6.dll,
# zlib1.dll, ...) fails to start on a clean machine.
system_dlls='^(kernel32|msvcrt|user32|advapi32|gdi32|shell32|ole32|oleaut32|ws2_32|bcrypt|winhttp|crypt32|rpcrt4|usp10|api-ms-win-[a-z0-9-]+)\.dll$'
for exe in smoke.exe smoke_test.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$build/$exe" | awk '/DLL Name:/ {print $3}')
  [ -n "$dlls" ] || die "$exe: no DLL imports found"
  log "$exe imports: $(echo $dlls)"
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls" || die "$exe imports $dll"
  done <<<"$dlls"
done

log "starting wine"
wine wineboot --init >/dev/null 2>&1 || die "wineboot"

log "running smoke.exe"
wine "$build/smoke.exe" "$font" || die "smoke.exe exited with $?"

log "running the tests under CTest"
ctest --test-dir "$build" --output-on-failure --timeout 300 || die "ctest"
log "passed"
