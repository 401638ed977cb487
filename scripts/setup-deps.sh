#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. A second run does
# no network work: packages are checked with dpkg first.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev  # the fuzz preset: clang's sanitizer and libFuzzer runtimes are only recommended by clang
  libicu-dev libmspack-dev libxml2-dev libpugixml-dev libzip-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  libchm-bin p7zip-full  # compiled-help anchors: the unpack test compares with extract_chmLib, bench/chm with both
)
# Tools that regenerate committed fixtures; the tests do not need them. `setup-deps.sh --fixtures` adds them.
fixture_tools=(
  mingw-w64-tools libwine-dev  # widl and the IDL it imports: testdata/typelib/make-fixtures.sh
  python3-docx pandoc  # testdata/word/make_fixtures.py; pandoc for the HTML comparison in bench/word
)
if [ "${1:-}" = "--fixtures" ]; then shift; packages+=("${fixture_tools[@]}"); fi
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
