#!/usr/bin/env bash
# Checks what a built tree's `lumora` loads before it runs a command: neither it
# nor a tool library needs Qt or the dialog framework, directly or through
# another library (only the window commands' module and the dialog libraries
# may); every symbol of what it does load binds at start; the window commands
# still reach their module, which does bring Qt.
# Usage: scripts/check-startup-libraries.sh BUILD   (a configured and built tree)
set -euo pipefail
build="$(cd "${1:?usage: check-startup-libraries.sh BUILD}" && pwd)"
fail() { echo "check-startup-libraries: $*" >&2; exit 1; }

# The libraries made to show windows, and the pattern of what only they may load.
windowed=(libVelPlatformUi.so libVelControls.so libVelDialogs.so libVelAppHelper.so libVelContextMap.so
          libVelWebHelpDialogs.so libVelWordImportDialogs.so libLumoraCliWindows.so)
pattern='libQt6[A-Za-z]*\.so|libVelPlatformUi\.so|libVelControls\.so|libVelDialogs\.so|libVelAppHelper\.so|libVelContextMap\.so|Dialogs\.so|libLumoraCliWindows\.so'

# Every library the file loads, through every level (ldd follows the run paths).
loaded() { ldd "$1" | awk '{ print $1 }'; }

checked=("$build/bin/lumora")
for library in "$build"/lib/lib*.so; do
  name="$(basename "$library")"
  [[ " ${windowed[*]} " == *" $name "* ]] || checked+=("$library")
done
for required in libVelWebHelp.so libVelWordImport.so libVelTypeLibDoc.so libVelChm.so libVelProject.so; do
  [[ " ${checked[*]} " == *"/$required "* ]] || fail "$build/lib has no $required"
done
for file in "${checked[@]}"; do
  found="$(loaded "$file" | grep -E "$pattern" || true)"
  [ -z "$found" ] || fail "$(basename "$file") loads what only windows need: $(echo $found)"
done

# A symbol that only a window library defined would fail here, not at its first call.
LD_BIND_NOW=1 "$build/bin/lumora" --version >/dev/null || fail "lumora --version with every symbol bound at start"

module="$build/lib/libLumoraCliWindows.so"
if [ -e "$module" ]; then
  loaded "$module" | grep -q '^libQt6Widgets\.so' || fail "the window commands' module does not load Qt: the check above proves nothing"
  # Without a display each window command loads its module and says so from there.
  for command in "gui|lumora gui: no display to open the window on" \
                 "webhelp --wizard|lumora webhelp --wizard: there is no display to show the wizard on"; do
    set +e
    error="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/bin/lumora" ${command%%|*} 2>&1 >/dev/null)"
    code=$?
    set -e
    [ "$code" -eq 1 ] && [[ "$error" == "${command#*|}"* ]] || fail "lumora ${command%%|*} without a display: exit $code, \"$error\""
  done
fi
echo "check-startup-libraries: lumora and $(( ${#checked[@]} - 1 )) libraries load no Qt; the window commands load it in their module"
