#!/usr/bin/env bash
# Whatever builds the target lumora (scripts/lumora builds only that) builds
# every file the command reads at run time: the page templates, the user
# guide, and, in a build with windows, the window commands' module and the
# dialog libraries it loads. Reads the build graph of a Ninja build folder.
set -euo pipefail
build="${1:?usage: check-lumora-inputs.sh BUILD_FOLDER}"
root="$(cd "$(dirname "$0")/.." && pwd)"
inputs=$(ninja -C "$build" -t inputs bin/lumora)
failures=0
need() {
  grep -qxF -- "$1" <<<"$inputs" || { echo "check-lumora-inputs: building lumora does not build $1"; failures=1; }
}
while IFS= read -r file; do need "$root/$file"; done < <(cd "$root" && git ls-files app/whtemplates | grep -vE '(CMakeLists\.txt|\.py)$')
need app/whtemplates/lumora_whtemplates
need app/base/lumora_user_guide
if grep -q '^LUMORA_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
  for library in LumoraCliWindows VelWebHelpDialogs VelWordImportDialogs; do need "lib/lib$library.so"; done
fi
[ "$failures" -eq 0 ] && echo "check-lumora-inputs: the target lumora builds its templates, its guide and the libraries it loads"
exit "$failures"
