#!/usr/bin/env bash
# The Windows installer under wine, in a private copy of the tests' wine prefix: its tables,
# a quiet install into Program Files with the folder on the system's PATH, the installed
# wendmark.exe making a sheet when called by name, a newer version replacing it, an older one
# refused, and an uninstall that leaves Program Files and PATH as they were.
#
#   msi_install.sh TEMPLATE_PREFIX PACKAGE.msi STAGE MSI_BUILD
#
# STAGE is the folder the package was made of; MSI_BUILD (scripts/msi_build.sh) makes the
# newer version from it.
set -uo pipefail
template=$1
msi=$2
stage=$3
msi_build=$4
wxs=$(dirname "$msi_build")/../packaging/windows/wendmark.wxs
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
failures=0
check() { # description, condition...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# Runs a wine command and waits until its wine server has ended, so that the registry is on
# disk and the next process starts with the environment the registry now gives; sets rc.
wine_do() {
  wine "$@" >"$work/out" 2>"$work/err"
  rc=$?
  wineserver -w
}
env_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
system_path() { # the system's PATH as the registry holds it
  wine reg query "$env_key" /v PATH 2>/dev/null | tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'
}
# Its entries, one a line, without empty ones: wine's installer takes an entry away but leaves
# the semicolon before it (Windows removes both), and an empty entry means nothing to a search.
path_entries() { tr ';' '\n' <<<"$1" | sed '/^$/d'; }
not() { ! "$@"; }
registered() { # product code: whether Windows lists it among installed programs
  [ -n "$1" ] && wine reg query "$uninstall_key\\$1" >/dev/null 2>&1
}
property() { # package, name
  msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v p="$2" '$1 == p { print $2 }'
}
folder=$WINEPREFIX/drive_c/Program\ Files/Wendmark
version=$(property "$msi" ProductVersion)

# The package's tables: what wixl made, and the PATH entry msibuild added.
tables=$(msiinfo tables "$msi")
for t in Property Directory Component File Feature FeatureComponents Media Upgrade \
  LaunchCondition InstallExecuteSequence Environment; do
  check "table $t" grep -qx "$t" <<<"$tables"
done
sequence=$(msiinfo export "$msi" InstallExecuteSequence | tr -d '\r')
for a in FindRelatedProducts RemoveExistingProducts RemoveEnvironmentStrings \
  WriteEnvironmentStrings InstallFiles; do
  check "sequence has $a" grep -q "^$a	" <<<"$sequence"
done
check "the PATH entry: system PATH, appended, removed at uninstall" \
  bash -c "msiinfo export '$msi' Environment | tr -d '\r' | grep -qx 'PathWendmark	=-\*PATH	\[~\];\[INSTALLDIR\]	WendmarkExe'"
check "into ProgramFiles64Folder\\Wendmark" \
  bash -c "msiinfo export '$msi' Directory | tr -d '\r' | grep -qx 'INSTALLDIR	ProgramFiles64Folder	Wendmark'"
upgrade_code=$(sed -nE 's/.*define UpgradeCode = "(\{[0-9A-F-]+\})".*/\1/p' "$wxs")
check "the upgrade code is the fixed one ($upgrade_code)" test "$(property "$msi" UpgradeCode)" = "$upgrade_code"
check "a 64-bit, per-machine package" bash -c "msiinfo suminfo '$msi' | grep -qx 'Template: x64;1033' &&
  test '$(property "$msi" ALLUSERS)' = 1"

bash "$(dirname "$0")/../../scripts/wine_prefix_copy.sh" "$template" "$WINEPREFIX"
path_before=$(system_path)
check "PATH before: read from the registry ($path_before)" test -n "$path_before"
wineserver -w

# Install, quietly.
wine_do msiexec /i "Z:$msi" /qn
check "msiexec /i /qn: status 0 (got $rc)" test "$rc" -eq 0
for f in wendmark.exe pagrino.exe README.md description.schema.json licenses/freetype/copyright; do
  check "installed $f" cmp -s "$stage/$f" "$folder/$f"
done
path_installed=$(system_path)
check "PATH: the folder added at its end" \
  test "$path_installed" = "$path_before;C:\\Program Files\\Wendmark\\"
old_code=$(property "$msi" ProductCode)
check "registered as installed ($old_code)" registered "$old_code"

# The installed program, found on PATH by cmd, makes a sheet in the current folder.
mkdir "$work/sheets" && cd "$work/sheets" || exit 1
wine_do cmd /c "wendmark.exe -ods MSI -address Installed\\nSheet"
check "wendmark.exe by name: status 0 (got $rc; $(tr -d '\r' <"$work/err"))" test "$rc" -eq 0
check "wendmark.exe by name: MSI.pdf, a sound PDF" bash -c "qpdf --check MSI.pdf >/dev/null"
check "wendmark.exe by name: the address on it" \
  bash -c "pdftotext MSI.pdf - | tr -s '\n' ' ' | grep -q 'Installed Sheet'"
wine_do cmd /c "pagrino.exe version"
check "pagrino.exe by name" grep -q '^pagrino v' "$work/out"
wine_do cmd /c "pagrino.exe schema"
check "pagrino.exe schema: the installed schema" cmp -s "$work/out" "$folder/description.schema.json"

# A newer version (the same programs, the next patch number) replaces it.
newer=${version%.*}.$((${version##*.} + 1))
bash "$msi_build" "$stage" "$newer" "$work/newer.msi" 2>"$work/build.txt"
check "the newer package ($newer) made" test -s "$work/newer.msi"
new_code=$(property "$work/newer.msi" ProductCode)
check "the newer package has a product code of its own" test -n "$new_code" -a "$new_code" != "$old_code"
wine_do msiexec /i "Z:$work/newer.msi" /qn
check "newer version: msiexec status 0 (got $rc)" test "$rc" -eq 0
check "newer version: registered" registered "$new_code"
check "newer version: the older one is gone" not registered "$old_code"
check "newer version: the folder once on PATH ($(system_path))" \
  test "$(path_entries "$(system_path)")" = "$(path_entries "$path_installed")"
check "newer version: the programs in place" cmp -s "$stage/wendmark.exe" "$folder/wendmark.exe"

# The older one over it is refused and changes nothing.
wine_do msiexec /i "Z:$msi" /qn
# 1603, the installer's fatal error that a failed launch condition gives, seen through the
# 8 bits of a Unix exit status: 67.
check "older over newer: refused with 1603 (status $rc)" test "$rc" -eq 67
check "older over newer: the newer stays" registered "$new_code"
check "older over newer: the older is not registered" not registered "$old_code"

# Uninstall: nothing left of it, PATH as it was before.
wine_do msiexec /x "Z:$work/newer.msi" /qn
check "msiexec /x /qn: status 0 (got $rc)" test "$rc" -eq 0
check "uninstalled: no Program Files\\Wendmark" test ! -e "$folder"
check "uninstalled: PATH with the entries it had before ($(system_path))" \
  test "$(path_entries "$(system_path)")" = "$(path_entries "$path_before")"
check "uninstalled: not registered" not registered "$new_code"
# (With an empty entry on PATH, wine's cmd ends with status 0 on a command it cannot find: the
# banner tells whether the program ran.)
wine_do cmd /c "wendmark.exe -h"
check "uninstalled: wendmark.exe no longer runs by name" not grep -q '^Wendmark' "$work/out"

echo "$failures failed"
[ "$failures" -eq 0 ]
