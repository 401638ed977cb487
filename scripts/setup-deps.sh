#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. A second run does
# no network work: packages are checked with dpkg first.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev  # the fuzz preset: clang's sanitizer and libFuzzer runtimes are only recommended by clang
  libicu-dev libmspack-dev libxml2-dev libpugixml-dev libzip-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjemalloc-dev  # the allocator of the lumora command (release builds)
  qt6-base-dev
  fonts-dejavu-core  # the dialogs' fallback font, so that the dialog tests measure the same texts everywhere
  xvfb xauth xdotool  # the workbench's drag test: a real drag under an X server, driven by the pointer
  help2man dpkg-dev file  # the manual page lumora.1 and the Debian package's library dependencies (cpack -G DEB)
  libchm-bin p7zip-full  # compiled-help anchors: the unpack test compares with extract_chmLib, bench/chm with both
  chromium  # headless pages: the WebHelp browser tests (webhelp/tests/browser) and scripts/check-typelib-pages.mjs
            # (chromium --headless --disable-gpu --no-first-run --disable-background-networking
            #  --user-data-dir=<new empty dir>, plus --no-sandbox as root)
)
# node and npm for the browser tests, unless the machine has them already (a
# Node.js of its own brings npm with it).
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
# Tools that regenerate committed fixtures; the tests do not need them. `setup-deps.sh --fixtures` adds them.
fixture_tools=(
  mingw-w64-tools libwine-dev  # widl and the IDL it imports: testdata/typelib/make-fixtures.sh
  python3-docx pandoc  # testdata/word/make_fixtures.py; pandoc for the HTML comparison in bench/word
)
if [ "${1:-}" = "--fixtures" ]; then shift; packages+=("${fixture_tools[@]}"); fi
# The converters that bench/word/compare_html.py measures against: pandoc from Debian, mammoth from npm
# (into ~/.cache/lumora-npm). `setup-deps.sh --bench` adds them.
bench_tools=(pandoc python3-docx time)
mammoth=""
if [ "${1:-}" = "--bench" ]; then
  shift
  packages+=("${bench_tools[@]}")
  # A node from elsewhere (nodesource) carries its own npm and conflicts with Debian's.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  mammoth="$HOME/.cache/lumora-npm"
fi
# Extra packages named by the caller (fixture tools, browsers) may follow on the command line.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-deps: installing ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ -n "$mammoth" ] && [ ! -x "$mammoth/node_modules/.bin/mammoth" ]; then
  echo "setup-deps: installing mammoth (npm) into $mammoth"
  mkdir -p "$mammoth"
  npm install --silent --prefix "$mammoth" mammoth
fi

# The browser tests' npm package (playwright-core, at the version of package-lock.json).
browser_tests="$(dirname "$0")/../webhelp/tests/browser"
if [ ! -f "$browser_tests/node_modules/playwright-core/package.json" ]; then
  echo "setup-deps: installing the browser tests' npm packages"
  (cd "$browser_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
exit 0
