#!/usr/bin/env bash
# Makes the Debian package of a configured and built tree (default build/release),
# unpacks it into a scratch root and runs the unpacked lumora as a user would:
# its help, the workbench's help, the manual page, WebHelp of the user guide,
# and the window commands' module, loaded from beside the libraries only when
# a window command runs. A tree configured with LUMORA_GUI=OFF has no windows
# to check: its package must not need Qt, and its `gui` says it has none.
# Exits 77 when dpkg-deb is missing (the test is then skipped).
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
command -v dpkg-deb >/dev/null || { echo "check-package: dpkg-deb not found"; exit 77; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/lumora-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null)
deb="$(ls "$scratch"/out/lumora_*.deb)"
fail() { echo "check-package: $*" >&2; exit 1; }

gui=ON
grep -q '^LUMORA_GUI:BOOL=OFF$' "$build/CMakeCache.txt" && gui=OFF

depends="$(dpkg-deb -f "$deb" Depends)"
for library in libicu72 libmspack0 libxml2 libpugixml1v5 libzip4; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
if [ "$gui" = ON ]; then
  [[ "$depends" == *libqt6widgets6* ]] || fail "Depends lacks libqt6widgets6: $depends"
else
  [[ "$depends" != *libqt6* ]] || fail "a package built without dialogs depends on Qt: $depends"
fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
module=usr/lib/lumora/libLumoraCliWindows.so
files=(usr/bin/lumora usr/lib/lumora/libVelWebHelp.so usr/share/lumora/help/lumora.hhp
       usr/share/lumora/whtemplates/default usr/share/man/man1/lumora.1.gz)
if [ "$gui" = ON ]; then
  files+=(usr/lib/lumora/libVelContextMap.so "$module" usr/lib/lumora/libVelWebHelpDialogs.so
          usr/lib/lumora/libVelWordImportDialogs.so usr/share/applications/lumora.desktop
          usr/share/icons/hicolor/scalable/apps/lumora.svg usr/share/icons/hicolor/128x128/apps/lumora.png)
fi
for file in "${files[@]}"; do
  [ -e "$root/$file" ] || fail "the package has no $file"
done
if [ "$gui" = ON ]; then
  grep -q '^Exec=lumora gui' "$root/usr/share/applications/lumora.desktop" || fail "the desktop entry does not start lumora gui"
fi
zcat "$root/usr/share/man/man1/lumora.1.gz" | grep -q 'lumora gui' || fail "the manual page does not describe lumora gui"

lumora="$root/usr/bin/lumora"
"$lumora" --version | grep -q '^lumora ' || fail "lumora --version"
"$lumora" gui --help | grep -q 'project' || fail "lumora gui --help"
# The guide is converted from a copy: the packaged files stay as they were installed.
cp -r "$root/usr/share/lumora/help" "$scratch/guide"
"$lumora" webhelp "$scratch/guide/lumora.hhp" -o "$scratch/webhelp" --quiet || fail "lumora webhelp of the user guide"
for file in index.html whfiles/contentsdata.js whfiles/searchdata.js; do
  [ -s "$scratch/webhelp/$file" ] || fail "the user guide's WebHelp has no $file"
done
grep -q 'Context IDs' "$scratch/webhelp/whfiles/contentsdata.js" || fail "the contents of the user guide's WebHelp are missing"

# The command starts without Qt; `gui` loads it with its module, found beside the libraries.
! ldd "$lumora" | grep -q 'libQt6' || fail "the installed lumora loads Qt at start"
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$lumora" "$@"; }
error="$(no_display gui 2>&1)" && fail "lumora gui without a display succeeded"
if [ "$gui" = OFF ]; then
  [[ "$error" == "lumora gui: this build has no desktop window"* ]] || fail "lumora gui of a build without dialogs: $error"
  echo "check-package: $(basename "$deb") unpacked and run: lumora, gui --help, the manual page, WebHelp of the user guide (no dialogs)"
  exit 0
fi
[[ "$error" == "lumora gui: no display to open the window on"* ]] || fail "lumora gui without a display: $error"
# Without its module a window command says why in one line and fails; the others go on as before.
rm "$root/$module"
set +e
error="$(no_display gui 2>&1)"
code=$?
set -e
[ "$code" -eq 1 ] && [ "$(printf '%s\n' "$error" | wc -l)" -eq 1 ] &&
  [[ "$error" == "lumora gui: cannot load the window commands (libLumoraCliWindows.so: cannot open shared object file"* ]] ||
  fail "lumora gui without its module: exit $code, \"$error\""
"$lumora" --version | grep -q '^lumora ' || fail "lumora --version without the window commands' module"
echo "check-package: $(basename "$deb") unpacked and run: lumora, gui --help, the manual page, WebHelp of the user guide, the window commands' module"
