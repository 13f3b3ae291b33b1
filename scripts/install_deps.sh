#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need.
# Packages already present are skipped; the package lists are refreshed only when
# something is missing.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config git
  clang clang-format libclang-rt-14-dev
  libcurl4-openssl-dev ca-certificates
  rapidjson-dev libyaml-cpp-dev zlib1g-dev libssl-dev
  libfreetype-dev libpng-dev libbrotli-dev libbz2-dev libharfbuzz-dev
  fonts-roboto-unhinted fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  qpdf poppler-utils openssl python3 iproute2 util-linux
  libhpdf-dev hyperfine
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
