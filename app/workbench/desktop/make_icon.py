#!/usr/bin/env python3
"""Draws the workbench's icon: a help page with a context-ID tag, as lumora.svg and a 128-pixel lumora.png."""
import struct, zlib, math, pathlib

HERE = pathlib.Path(__file__).parent
SIZE = 128

# Shapes in a 128 x 128 box, drawn in order: (kind, geometry, colour).
SHAPES = [
    ("rrect", (6, 6, 116, 116, 22), (44, 111, 187)),     # background
    ("rect", (30, 18, 58, 84), (255, 255, 255)),        # the page
    ("tri", ((88, 18), (88, 36), (70, 18)), (44, 111, 187)),  # cut corner
    ("tri", ((70, 18), (88, 36), (70, 36)), (200, 214, 232)), # its fold
    ("rect", (38, 44, 40, 5), (120, 150, 190)),          # text lines
    ("rect", (38, 56, 30, 5), (120, 150, 190)),
    ("rect", (38, 68, 36, 5), (120, 150, 190)),
    ("rect", (38, 80, 24, 5), (120, 150, 190)),
    ("rect", (66, 74, 44, 26), (245, 176, 40)),          # the ID tag
    ("tri", ((54, 87), (66, 74), (66, 100)), (245, 176, 40)),
    ("circle", (65, 87, 4), (44, 111, 187)),             # its hole
    ("rect", (74, 84, 28, 6), (120, 70, 10)),            # its number
]


def inside(kind, g, x, y):
    if kind == "rect":
        return g[0] <= x < g[0] + g[2] and g[1] <= y < g[1] + g[3]
    if kind == "rrect":
        l, t, w, h, r = g
        if not (l <= x < l + w and t <= y < t + h):
            return False
        cx = min(max(x, l + r), l + w - r)
        cy = min(max(y, t + r), t + h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        return (x - g[0]) ** 2 + (y - g[1]) ** 2 <= g[2] ** 2
    if kind == "tri":
        (x1, y1), (x2, y2), (x3, y3) = g
        d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
        d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
        d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    raise ValueError(kind)


def png():
    samples = 4
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    y = py + (sy + 0.5) / samples
                    colour = None
                    for kind, g, c in SHAPES:
                        if inside(kind, g, x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]; acc[1] += colour[1]; acc[2] += colour[2]; acc[3] += 255
            n = samples * samples
            alpha = acc[3] // n
            if alpha:
                row += bytes([acc[0] * 255 // acc[3], acc[1] * 255 // acc[3], acc[2] * 255 // acc[3], alpha])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">']
    for kind, g, c in SHAPES:
        fill = "#%02x%02x%02x" % c
        if kind == "rect":
            out.append(f'  <rect x="{g[0]}" y="{g[1]}" width="{g[2]}" height="{g[3]}" fill="{fill}"/>')
        elif kind == "rrect":
            out.append(f'  <rect x="{g[0]}" y="{g[1]}" width="{g[2]}" height="{g[3]}" rx="{g[4]}" fill="{fill}"/>')
        elif kind == "circle":
            out.append(f'  <circle cx="{g[0]}" cy="{g[1]}" r="{g[2]}" fill="{fill}"/>')
        else:
            points = " ".join(f"{x},{y}" for x, y in g)
            out.append(f'  <polygon points="{points}" fill="{fill}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


(HERE / "lumora.png").write_bytes(png())
(HERE / "lumora.svg").write_text(svg())
