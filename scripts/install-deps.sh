#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when one is
# missing. Needs root (or sudo) only when something has to be installed.
set -euo pipefail

packages=(cmake g++ make libgtest-dev cc65 cc1541 clang libclang-rt-14-dev libpng-dev nlohmann-json3-dev libmd-dev
          libfreetype-dev fonts-sixtyfour pkg-config)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
