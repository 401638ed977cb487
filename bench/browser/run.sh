#!/usr/bin/env bash
# Times the WebHelp reader's views on lcl.chm's WebHelp (46,078 index
# keywords, an 8.4 MB search data file) in headless chromium over HTTP.
# With a second lumora (LUMORA_BEFORE=path), both WebHelp folders are timed
# side by side in one run.
#
#   bench/browser/run.sh [--runs N]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/fetch-debian-sample.sh" lazarus-doc-2.2 >/dev/null
chm="${LUMORA_SAMPLES:-$HOME/.cache/lumora-samples}/lazarus-doc-2.2/usr/share/doc/lazarus/2.2.6/lcl.chm"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lumora-ccache}"
[ -f "$root/build/release/build.ninja" ] || cmake -S "$root" --preset release >/dev/null
cmake --build "$root/build/release" -j "${LUMORA_JOBS:-6}" --target lumora lumora_whtemplates >/dev/null
[ -d "$root/webhelp/tests/browser/node_modules/playwright-core" ] || (cd "$root/webhelp/tests/browser" && npm ci --silent)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folders=()
if [ -n "${LUMORA_BEFORE:-}" ]; then
  "$LUMORA_BEFORE" webhelp "$chm" -o "$work/before" --quiet >/dev/null
  folders+=("before=$work/before")
fi
"$root/build/release/bin/lumora" webhelp "$chm" -o "$work/now" --quiet >/dev/null
folders+=("now=$work/now")
node "$root/bench/browser/webhelp_views.mjs" "$@" "${folders[@]}"
