#!/usr/bin/env bash
# Runs scripts/check-layers.sh on the repository (it must pass) and on scratch
# trees of one including file each, whose outcome the table below gives.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

"$check" >/dev/null || { echo "FAIL: the repository itself has upward includes"; failures=$((failures + 1)); }

# file that includes | the header it includes | pass or fail
cases=(
  "text/CPath.cpp|app/project/CProject.h|fail"
  "platform/core/CString.cpp|text/CVelString.h|fail"
  "platform/ui/CWnd.h|host/CCommon.h|fail"
  "controls/CXPButton.cpp|wizard/Page.h|fail"
  "host/CCommon.h|webhelp/CWebHelp.h|fail"
  "app/project/CProject.cpp|typelibdoc/Doc.h|fail"
  "webhelp/Build.cpp|app/cli/Cli.h|fail"
  "wizard/Frame.cpp|app/workbench/Window.h|fail"
  "app/chm/ChmNames.h|app/cli/Cli.h|fail"
  "controls/CLabel.cpp|platform/ui/CWnd.h|pass"
  "text/CPath.cpp|platform/core/CString.h|pass"
  "app/project/CProject.cpp|host/CXML.h|pass"
  "host/CCommon.h|app/base/CVelBase.h|pass"
  "webhelp/Build.cpp|wordimport/Import.h|pass"
  "app/cli/Cli.cpp|webhelp/CWebHelp.h|pass"
  "app/workbench/Window.cpp|wizard/Frame.h|pass"
  "fuzz/chm_fuzzer.cpp|app/chm/ChmNames.h|pass"
  "text/CPath.cpp|Beside.h|pass"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file included expected <<<"$entry"
  tree="$scratch/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// planted\n#include <vector>\n  #  include "%s"\n' "$included" >"$tree/$file"
  if output=$("$check" "$tree" 2>&1); then outcome=pass; else outcome=fail; fi
  if [ "$outcome" != "$expected" ]; then
    echo "FAIL: $file including $included: expected $expected, got $outcome: $output"
    failures=$((failures + 1))
  elif [ "$outcome" = fail ] && [[ "$output" != *"$file:3: includes \"$included\""* ]]; then
    echo "FAIL: $file including $included: the report does not name the line: $output"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "check-layers-test: ${#cases[@]} cases and the repository as expected"
exit $((failures > 0))
