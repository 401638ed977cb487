#!/usr/bin/env bash
# Records what extract_chmLib (package libchm-bin) unpacks from the real
# compiled help files the tests read: one "crc32 size path" line per content
# file (not the top-level #... and $... files), gzip-compressed. The tests
# compare with extract_chmLib itself when it is installed, else with these.
set -euo pipefail
cd "$(dirname "$0")"
../../../scripts/setup-deps.sh libchm-bin  # extract_chmLib
fetch=../../../scripts/fetch-debian-sample.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
record() {  # package, file name inside it
  local dir chm
  dir=$("$fetch" "$1")
  chm=$(find "$dir" -name "$2" -type f | head -1)
  mkdir -p "$work/$2"
  extract_chmLib "$chm" "$work/$2" >/dev/null
  python3 - "$work/$2" <<'PY' | gzip -9n > "$2.manifest.gz"
import os, sys, zlib
root = sys.argv[1]
lines = []
for folder, _, files in os.walk(root):
    for name in files:
        path = os.path.relpath(os.path.join(folder, name), root)
        if path.split(os.sep)[0][0] in "#$":
            continue
        data = open(os.path.join(folder, name), "rb").read()
        lines.append("%08x %d %s\n" % (zlib.crc32(data), len(data), path))
sys.stdout.write("".join(sorted(lines, key=lambda l: l.split(" ", 2)[2])))
PY
}
record lazarus-doc-2.2 lcl.chm
record clamav-testfiles clam.chm
