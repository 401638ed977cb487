#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. A second run does
# no network work: packages are checked with dpkg first.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang
  libicu-dev libmspack-dev libxml2-dev libpugixml-dev libzip-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  python3-docx pandoc  # Word fixtures generator; pandoc for the HTML comparison in bench/word
)
# Extra packages named by the caller (fixture tools, browsers) may follow on the command line.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup-deps: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
