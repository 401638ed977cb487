#!/usr/bin/env python3
"""Writes a minimal PE image (a resource-only DLL) that carries type libraries
as TYPELIB resources 1, 2, ...:  make-pe.py {32|64} OUT LIBRARY...  """
import struct
import sys

SECTION_RVA = 0x1000
FILE_ALIGN = 0x200


def resource_section(payloads):
    """The .rsrc section: TYPELIB -> id -> language 0x409 -> data."""
    n = len(payloads)
    root = 16 + 8                      # one named entry
    names = root + 16 + 8 * n          # the id directory
    langs = names + n * (16 + 8)       # one language directory per id
    entries = langs + n * 16           # data entries
    type_name = entries
    data_start = (type_name + 2 + 2 * len("TYPELIB") + 15) & ~15
    out = bytearray()
    out += struct.pack("<IIHHHH", 0, 0, 0, 0, 1, 0)
    out += struct.pack("<II", 0x80000000 | type_name, 0x80000000 | root)
    out += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, n)
    for i in range(n):
        out += struct.pack("<II", i + 1, 0x80000000 | (names + i * 24))
    for i in range(n):
        out += struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1)
        out += struct.pack("<II", 0x409, langs + i * 16)
    offset = data_start
    placed = []
    for p in payloads:
        placed.append(offset)
        offset = (offset + len(p) + 7) & ~7
    for p, at in zip(payloads, placed):
        out += struct.pack("<IIII", SECTION_RVA + at, len(p), 0, 0)
    out += struct.pack("<H", len("TYPELIB")) + "TYPELIB".encode("utf-16-le")
    for p, at in zip(payloads, placed):
        out += b"\0" * (at - len(out)) + p
    return bytes(out)


def pe(bits, payloads):
    rsrc = resource_section(payloads)
    raw_size = (len(rsrc) + FILE_ALIGN - 1) & ~(FILE_ALIGN - 1)
    optional_size = 224 if bits == 32 else 240
    dos = b"MZ" + b"\0" * 58 + struct.pack("<I", 0x40)
    coff = b"PE\0\0" + struct.pack("<HHIIIHH", 0x14C if bits == 32 else 0x8664, 1, 0, 0, 0, optional_size, 0x2102)
    image_size = SECTION_RVA + ((len(rsrc) + 0xFFF) & ~0xFFF)
    if bits == 32:
        opt = struct.pack("<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII", 0x10B, 1, 0, 0, raw_size, 0, 0, 0, 0, 0x10000000,
                          0x1000, FILE_ALIGN, 4, 0, 0, 0, 4, 0, 0, image_size, FILE_ALIGN, 0, 2, 0,
                          0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    else:
        opt = struct.pack("<HBBIIIIIQIIHHHHHHIIIIHHQQQQII", 0x20B, 1, 0, 0, raw_size, 0, 0, 0, 0x180000000,
                          0x1000, FILE_ALIGN, 6, 0, 0, 0, 6, 0, 0, image_size, FILE_ALIGN, 0, 2, 0,
                          0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    dirs = bytearray(16 * 8)
    struct.pack_into("<II", dirs, 2 * 8, SECTION_RVA, len(rsrc))
    opt += bytes(dirs)
    assert len(opt) == optional_size
    section = struct.pack("<8sIIIIIIHHI", b".rsrc", len(rsrc), SECTION_RVA, raw_size, FILE_ALIGN, 0, 0, 0, 0,
                          0x40000040)
    headers = dos + coff + opt + section
    headers += b"\0" * (FILE_ALIGN - len(headers))
    return headers + rsrc + b"\0" * (raw_size - len(rsrc))


def main():
    bits, out, libraries = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    payloads = [open(name, "rb").read() for name in libraries]
    with open(out, "wb") as f:
        f.write(pe(bits, payloads))


if __name__ == "__main__":
    main()
