#!/usr/bin/env bash
# The Windows installer (part of make windows): an MSI package, made with msitools' wixl,
# that installs the folder of the Windows zip (the two programs, the README, the description
# schema, the licences)
# into Program Files\Wendmark for all users and adds that folder to the system's PATH.
#
#   scripts/msi_build.sh STAGE VERSION OUTPUT.msi
#
# STAGE is the folder the zip is made of; VERSION (three numbers) becomes the product version.
# wixl 0.101 has no Environment element, so the PATH entry goes in afterwards with msibuild:
# the Environment table and the two standard actions that write and remove its entries.
set -euo pipefail

log() { printf 'msi_build: %s\n' "$*" >&2; }
die() { log "FAILED: $*"; exit 1; }

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
stage=${1:?usage: msi_build.sh STAGE VERSION OUTPUT.msi}
version=${2:?usage: msi_build.sh STAGE VERSION OUTPUT.msi}
out=${3:?usage: msi_build.sh STAGE VERSION OUTPUT.msi}
out=$(realpath -m "$out")
stage=$(realpath "$stage")
wxs=$root_dir/packaging/windows/wendmark.wxs
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "version $version is not three numbers"
for f in wendmark.exe pagrino.exe README.md description.schema.json licenses; do
  [ -e "$stage/$f" ] || die "no $f in $stage"
done
if ! command -v wixl >/dev/null || ! command -v msibuild >/dev/null; then
  bash "$root_dir/scripts/install_deps.sh" windows
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
upgrade_code=$(sed -nE 's/.*define UpgradeCode = "\{([0-9A-F-]+)\}".*/\1/p' "$wxs")
[ -n "$upgrade_code" ] || die "no upgrade code in $wxs"

# The codes made from names: the same version always gets the same product code, and a file
# at the same place the same component code, as Windows Installer's component rules want.
python3 - "$stage" "$upgrade_code" "$version" "$work" <<'PY'
import os, sys, uuid
from xml.sax.saxutils import quoteattr
stage, upgrade, version, work = sys.argv[1:]
ns = uuid.UUID(upgrade)
def code(name):
    return "{" + str(uuid.uuid5(ns, name)).upper() + "}"
with open(os.path.join(work, "codes.txt"), "w") as f:
    f.write(f"ProductCode={code('product ' + version)}\n")
    for c in ("wendmark.exe", "pagrino.exe", "README.md", "description.schema.json"):
        f.write(f"{c}={code('component ' + c)}\n")
# One component per licence file, in folders as in the zip; ids are short and unique.
lines = ['<?xml version="1.0" encoding="utf-8"?>',
         '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>']
refs, n = [], 0
def folder(path, parent_id, depth):
    global n
    for entry in sorted(os.listdir(path)):
        full = os.path.join(path, entry)
        rel = os.path.relpath(full, stage).replace(os.sep, "/")
        n += 1
        if os.path.isdir(full):
            lines.append("  " * depth + f'<Directory Id="LicDir{n}" Name={quoteattr(entry)}>')
            folder(full, f"LicDir{n}", depth + 1)
            lines.append("  " * depth + "</Directory>")
        else:
            lines.append("  " * depth + f'<Component Id="Lic{n}" Guid="{code("component " + rel)}" Win64="yes">'
                         f'<File Id="LicFile{n}" Name={quoteattr(entry)} Source={quoteattr(rel)} KeyPath="yes" />'
                         "</Component>")
            refs.append(f"Lic{n}")
lines.append('<DirectoryRef Id="INSTALLDIR"><Directory Id="LicensesDir" Name="licenses">')
folder(os.path.join(stage, "licenses"), "LicensesDir", 1)
lines.append("</Directory></DirectoryRef>")
lines.append('<ComponentGroup Id="Licenses">')
lines += [f'  <ComponentRef Id="{r}" />' for r in refs]
lines.append("</ComponentGroup></Fragment></Wix>")
with open(os.path.join(work, "licenses.wxs"), "w") as f:
    f.write("\n".join(lines) + "\n")
PY
code_of() { sed -n "s/^$1=//p" "$work/codes.txt"; }

rm -f "$out"
# wixl takes the files' paths relative to the folder it runs in.
(cd "$stage" && wixl -a x64 -o "$out" \
  -D Version="$version" -D ProductCode="$(code_of ProductCode)" -D Stage=. \
  -D WendmarkExeGuid="$(code_of wendmark.exe)" -D PagrinoExeGuid="$(code_of pagrino.exe)" \
  -D ReadmeGuid="$(code_of README.md)" -D SchemaGuid="$(code_of description.schema.json)" \
  "$wxs" "$work/licenses.wxs") || die "wixl failed"

# The PATH entry: "=" sets it at install, "-" takes it away at uninstall, "*" makes it the
# system's variable; "[~];" keeps what PATH held and puts the folder at its end. It belongs
# to wendmark.exe's component, so it comes and goes with the program.
printf '%s\n' 'Environment	Name	Value	Component_' 's72	l255	L255	s72' 'Environment	Environment' \
  'PathWendmark	=-*PATH	[~];[INSTALLDIR]	WendmarkExe' >"$work/Environment.idt"
(cd "$work" && msibuild "$out" -i Environment.idt) || die "msibuild could not add the Environment table"
# At their places in Windows Installer's standard sequence: removed at 3300, before the files
# go (3500); written at 5200, after the files (4000) and the registry (5000) are in place.
msibuild "$out" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)" \
  -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)" ||
  die "msibuild could not sequence the PATH entry"
msiinfo tables "$out" | grep -qx Environment || die "no Environment table in $out"
log "made $out ($(stat -c %s "$out") bytes)"
