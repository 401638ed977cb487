#!/usr/bin/env bash
# Regenerates the type-library fixtures of this folder from their IDL, and the
# built-in standard OLE library of platform/oleaut/stdole. Needs the fixture
# tools of scripts/setup-deps.sh: mingw-w64-tools (widl) and libwine-dev (its IDL).
#   everything.tlb     every kind of type, member, flag and default (64 bit); add-defaults.py
#                      adds the default values the compiler cannot write
#   everything32.tlb   the same, compiled for 32-bit Windows
#   imports.tlb        types that refer into everything.tlb and stdole2.tlb
#   fixtures64.dll     PE32+ with TYPELIB resources 1 (everything) and 2 (imports)
#   fixtures32.dll     PE32 with TYPELIB resource 1 (everything32)
#   chinese.tlb        a library in Traditional Chinese (0x7C04), its texts in Big5
#   sltg.tlb, sltg.dll an SLTG-format header, which the reader refuses as unsupported
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
include=/usr/include/wine/wine/windows
widl=x86_64-w64-mingw32-widl
stdole="$root/platform/oleaut/stdole"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

compile() {  # compile OUT IDL [widl options...]
  local out="$1" idl="$2"
  shift 2
  (cd "$tmp" && "$widl" -I"$include" -I"$here" -L"$stdole" -L"$here" -t "$@" -o "$out" "$idl")
}

compile "$stdole/stdole2.tlb" "$stdole/stdole2.idl"
compile "$here/everything.tlb" "$here/everything.idl" --win64
compile "$here/everything32.tlb" "$here/everything.idl" --win32
python3 "$here/add-defaults.py" "$here/everything.tlb"
python3 "$here/add-defaults.py" "$here/everything32.tlb"
compile "$here/imports.tlb" "$here/imports.idl" --win64
iconv -f UTF-8 -t BIG5 "$here/chinese.idl" >"$tmp/chinese.idl"
compile "$here/chinese.tlb" "$tmp/chinese.idl" --win64

python3 "$here/make-pe.py" 64 "$here/fixtures64.dll" "$here/everything.tlb" "$here/imports.tlb"
python3 "$here/make-pe.py" 32 "$here/fixtures32.dll" "$here/everything32.tlb"

# The SLTG signature and block count, as the older compilers write them.
python3 - "$here/sltg.tlb" <<'PY'
import struct, sys
header = struct.pack("<IHHHH", 0x47544C53, 3, 0, 0, 0) + bytes(16) + b"\0" * 40
open(sys.argv[1], "wb").write(header)
PY
python3 "$here/make-pe.py" 32 "$here/sltg.dll" "$here/sltg.tlb"
echo "make-fixtures: done"
