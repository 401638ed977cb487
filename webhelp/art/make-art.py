#!/usr/bin/env python3
"""Draws the WebHelp dialogs' artwork: the wizard pages' side picture
(bitmap 25001) and the progress banner's icon (icon 25005), as PNG files.
Run it from anywhere; it writes beside itself. Plain Python, no imaging library."""

import math
import os
import struct
import zlib


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [[colour for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, coverage=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b, a = colour
        a = a / 255.0 * min(coverage, 1.0)
        dr, dg, db, da = self.pixels[y][x]
        da /= 255.0
        out = a + da * (1 - a)
        if out == 0:
            return
        mix = lambda s, d: int(round((s * a + d * da * (1 - a)) / out))
        self.pixels[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), int(round(out * 255)))

    def vertical_gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            colour = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)
            for x in range(self.width):
                self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.blend(x, y, colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, radius + 0.5 - d)

    def ring(self, cx, cy, radius, width, colour):
        for y in range(int(cy - radius - width), int(cy + radius + width + 1)):
            for x in range(int(cx - radius - width), int(cx + radius + width + 1)):
                d = abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius)
                self.blend(x, y, colour, width / 2 + 0.5 - d)

    def ellipse_ring(self, cx, cy, rx, ry, width, colour):
        steps = int(8 * max(rx, ry)) + 8
        for i in range(steps):
            t = 2 * math.pi * i / steps
            self.disc(cx + rx * math.cos(t), cy + ry * math.sin(t), width / 2, colour)

    def save(self, path):
        raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in self.pixels)
        chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def globe(canvas, cx, cy, radius, line):
    canvas.disc(cx, cy, radius, (70, 140, 215, 255))
    canvas.disc(cx - radius * 0.3, cy - radius * 0.35, radius * 0.45, (255, 255, 255, 60))
    white = (255, 255, 255, 210)
    canvas.ring(cx, cy, radius, line, white)
    canvas.ellipse_ring(cx, cy, radius * 0.45, radius, line, white)
    canvas.rect(int(cx - line / 2), int(cy - radius), int(cx + line / 2 + 0.5), int(cy + radius), white)
    for k in (-0.5, 0, 0.5):
        y = cy + k * radius
        half = math.sqrt(max(0.0, radius * radius - (k * radius) ** 2))
        canvas.rect(int(cx - half), int(y - line / 2), int(cx + half), int(y + line / 2 + 0.5), white)


def browser_page(canvas, x0, y0, x1, y1, scale):
    """A browser window showing WebHelp: a title bar, a contents pane with a tree, a topic pane with text."""
    canvas.rect(x0 + 3 * scale, y0 + 3 * scale, x1 + 3 * scale, y1 + 3 * scale, (0, 0, 40, 70))
    canvas.rect(x0, y0, x1, y1, (255, 255, 255, 255))
    canvas.rect(x0, y0, x1, y0 + 6 * scale, (40, 90, 170, 255))
    split = x0 + (x1 - x0) * 2 // 5
    canvas.rect(x0, y0 + 6 * scale, split, y1, (226, 236, 250, 255))
    canvas.rect(split, y0 + 6 * scale, split + max(1, scale // 2), y1, (150, 170, 200, 255))
    y = y0 + 10 * scale
    for depth in (0, 1, 1, 0, 1, 2, 2, 0):
        if y + 3 * scale > y1:
            break
        left = x0 + (3 + depth * 4) * scale
        canvas.rect(left, y, left + 3 * scale, y + 3 * scale, (230, 170, 40, 255))
        canvas.rect(left + 4 * scale, y + scale, split - 3 * scale, y + 2 * scale, (90, 110, 150, 255))
        y += 6 * scale
    y = y0 + 10 * scale
    canvas.rect(split + 4 * scale, y, x1 - 4 * scale, y + 3 * scale, (40, 90, 170, 255))
    y += 7 * scale
    while y + 2 * scale < y1 - 3 * scale:
        canvas.rect(split + 4 * scale, y, x1 - (4 + (y // scale) % 3 * 3) * scale, y + scale, (140, 140, 150, 255))
        y += 4 * scale


def wizard_picture(path):
    canvas = Canvas(138, 276)
    canvas.vertical_gradient((18, 52, 120), (92, 150, 215))
    for i in range(14):  # soft diagonal light
        canvas.rect(0, 20 * i, 138, 20 * i + 10, (255, 255, 255, 6))
    globe(canvas, 69, 78, 40, 2.2)
    browser_page(canvas, 16, 140, 122, 236, 2)
    canvas.save(path)


def banner_icon(path):
    canvas = Canvas(32, 32)
    browser_page(canvas, 2, 6, 26, 28, 1)
    globe(canvas, 22, 10, 8.5, 1.1)
    canvas.save(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    wizard_picture(os.path.join(here, "wizard-side.png"))
    banner_icon(os.path.join(here, "webhelp-icon.png"))
