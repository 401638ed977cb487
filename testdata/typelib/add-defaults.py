#!/usr/bin/env python3
"""Gives IDefaults::Patched of a compiled everything.tlb the default values the
compiler cannot write: the custom-data segment moves to the end of the file
with the new values after it, and the five placeholder defaults (long 1001 to
1005, packed into their slots) point at them, their parameters retyped.
    add-defaults.py LIBRARY  """
import struct
import sys

CUSTDATA = 11
VALUES = [  # (VARTYPE, value bytes)
    (5, struct.pack("<d", 2.5)),               # VT_R8
    (7, struct.pack("<d", 45000.25)),          # VT_DATE
    (6, struct.pack("<q", 125000)),            # VT_CY: 12.5 in units of 1/10000
    (10, struct.pack("<I", 0x80004005)),       # VT_ERROR
    (4, struct.pack("<f", -0.5)),              # VT_R4
]


def main():
    path = sys.argv[1]
    data = bytearray(open(path, "rb").read())
    count = struct.unpack_from("<i", data, 0x20)[0]
    flags = struct.unpack_from("<I", data, 0x14)[0]
    segments = 0x54 + (4 if flags & 0x100 else 0) + 4 * count
    entry = segments + 16 * CUSTDATA
    old_offset, old_length = struct.unpack_from("<ii", data, entry)

    def packed_long(value):
        return struct.pack("<I", 0x80000000 | (3 << 26) | value)

    first = data.find(packed_long(1001))
    assert first > 0 and data.count(packed_long(1001)) == 1, "placeholder default not found once"
    for j in range(len(VALUES)):
        assert data[first + 4 * j:first + 4 * j + 4] == packed_long(1001 + j)
    params = first + 4 * len(VALUES)

    while len(data) % 4:
        data.append(0)
    new_offset = len(data)
    segment = bytearray(data[old_offset:old_offset + max(old_length, 0)])
    for j, (vt, value) in enumerate(VALUES):
        while len(segment) % 4:
            segment.append(0)
        struct.pack_into("<I", data, first + 4 * j, len(segment))
        segment += struct.pack("<H", vt) + value
        struct.pack_into("<I", data, params + 12 * j, 0x80000000 | (vt << 16) | vt)
    data += segment
    struct.pack_into("<ii", data, entry, new_offset, len(segment))
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
