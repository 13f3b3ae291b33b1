#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need: the one
# place for package installs. Packages already present are skipped; the package lists are
# refreshed only when something is missing.
#
#   scripts/install_deps.sh            # the Linux build, its tests and benchmarks
#   scripts/install_deps.sh windows    # also the Windows cross build and wine
#   scripts/install_deps.sh deb        # also the Debian package's checks and test root
set -euo pipefail

# dpkg-dev and xz-utils unpack Debian's source packages (scripts/source_packages.sh); groff-base
# checks the manual pages; python3-jsonschema checks descriptions against their schema.
packages=(
  build-essential cmake make pkg-config git lld dpkg-dev xz-utils
  clang clang-format libclang-rt-14-dev
  curl ca-certificates
  rapidjson-dev libyaml-cpp-dev zlib1g-dev libssl-dev
  libfreetype-dev libpng-dev libbrotli-dev libbz2-dev
  fonts-roboto-unhinted fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  qpdf poppler-utils openssl python3 python3-jsonschema iproute2 util-linux
  libhpdf-dev hyperfine valgrind
  groff-base
  libfribidi-dev unicode-data
)
# Form fields read, filled and flattened by other programs (tests/composer/forms/readers.py).
packages+=(python3-pypdf pdftk-java)

# The MinGW-w64 compilers (posix threads) and zlib for Windows, and wine to run the programs
# and their tests.
windows_packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64
  wixl msitools
)

# The Debian package: lintian checks it, debootstrap makes the clean root it is installed into.
deb_packages=(lintian debootstrap)

for group in "$@"; do
  case $group in
  windows) packages+=("${windows_packages[@]}") ;;
  deb) packages+=("${deb_packages[@]}") ;;
  *)
    echo "install_deps.sh: unknown group $group" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

# sudo starts apt-get with a clean environment: the front end is set on its command line.
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
else
  as_root=(env)
fi
echo "installing: ${missing[*]}" >&2
# Another install may hold apt's lock for a while: wait for it rather than fail.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${lock_wait[@]}" update -qq
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}" >/dev/null
