#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer. From the bottom:
#   1 platform/*, controls/, testsupport/    the stand-ins for Windows, MFC, OLE, Word and the control kit;
#                                            the tests' paths
#   2 text/                                  the text library
#   3 host/, app/ (but for the two below)    the application's components
#   4 webhelp/ typelibdoc/ wordimport/ contextmap/ wizard/   the tool libraries
#   5 app/cli/, app/workbench/, fuzz/, bench/                the command line, the workbench, tools
# A file may include its own layer and those below. Includes are read in the
# "folder/.../File.h" form; others (a header beside the file, a generated one) are skipped.
# Usage: scripts/check-layers.sh [ROOT]   (default: the repository holding this script)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

layer_of() {  # layer_of PATH: sets layer to its number, empty for a path outside the layers
  case "$1" in
    platform/*|controls/*|testsupport/*) layer=1 ;;
    text/*) layer=2 ;;
    app/cli/*|app/workbench/*|fuzz/*|bench/*) layer=5 ;;
    host/*|app/*) layer=3 ;;
    webhelp/*|typelibdoc/*|wordimport/*|contextmap/*|wizard/*) layer=4 ;;
    *) layer= ;;
  esac
}

folders=(platform controls testsupport text host app webhelp typelibdoc wordimport contextmap wizard fuzz bench)
existing=()
for folder in "${folders[@]}"; do [ -d "$folder" ] && existing+=("$folder"); done

failures=0
while IFS= read -r match; do
  file="${match%%:*}"
  rest="${match#*:}"
  line_number="${rest%%:*}"
  line="${rest#*:}"
  [[ "$line" =~ \"([^\"]+)\" ]] || continue
  included="${BASH_REMATCH[1]}"
  layer_of "$file"
  own=$layer
  layer_of "$included"
  theirs=$layer
  [ -n "$own" ] && [ -n "$theirs" ] || continue
  if [ "$theirs" -gt "$own" ]; then
    echo "$file:$line_number: includes \"$included\" of layer $theirs from layer $own" >&2
    failures=$((failures + 1))
  fi
done < <(find "${existing[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 |
         xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures upward include(s); a lower layer must not depend on a higher one" >&2
  exit 1
fi
echo "check-layers: no upward includes"
