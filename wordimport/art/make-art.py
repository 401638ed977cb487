#!/usr/bin/env python3
"""Draws the Word import wizard's side picture (bitmap 129): a document whose
numbered headings fan out into topic pages, as a PNG file. Run it from
anywhere; it writes beside itself. It draws with the WebHelp artwork's canvas."""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("webhelp_art", os.path.join(HERE, "..", "..", "webhelp", "art", "make-art.py"))
_art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_art)
Canvas = _art.Canvas

PAPER = (255, 255, 255, 255)
SHADOW = (0, 20, 10, 70)
HEADING = (30, 90, 160, 255)
TEXT = (135, 140, 150, 255)
FOLD = (205, 215, 225, 255)
LINK = (255, 255, 255, 190)


def page(canvas, x0, y0, x1, y1, fold, headings, line_gap):
    """A sheet with a folded corner; `headings` lists the rows (from the top) that are headings."""
    canvas.rect(x0 + 3, y0 + 3, x1 + 3, y1 + 3, SHADOW)
    canvas.rect(x0, y0, x1 - fold, y1, PAPER)
    canvas.rect(x1 - fold, y0 + fold, x1, y1, PAPER)
    for i in range(fold):  # the folded corner
        canvas.rect(x1 - fold, y0 + i, x1 - fold + i + 1, y0 + i + 1, FOLD)
    row, y = 0, y0 + fold + 2
    while y + 2 < y1 - 4:
        if row in headings:
            canvas.rect(x0 + 4, y, x0 + 8, y + 3, (230, 170, 40, 255))  # the heading's number
            canvas.rect(x0 + 10, y, x1 - 4 - (row * 7) % 14, y + 3, HEADING)
            y += 3 + line_gap
        else:
            canvas.rect(x0 + 4, y, x1 - 4 - (row * 5) % 12, y + 1, TEXT)
            y += 1 + line_gap
        row += 1


def side_picture(path):
    canvas = Canvas(138, 261)
    canvas.vertical_gradient((16, 82, 74), (86, 160, 140))
    for i in range(14):  # soft diagonal light, as on the WebHelp pages
        canvas.rect(0, 20 * i, 138, 20 * i + 10, (255, 255, 255, 6))
    page(canvas, 30, 24, 108, 126, 12, {0, 5, 10}, 4)
    # The headings' topics, one page each, hanging from the document.
    tops = [(14, 176), (55, 192), (96, 176)]
    for x, y in tops:
        for k in range(0, y - 130, 2):
            canvas.disc(69 + (x + 14 - 69) * k / (y - 130), 130 + k, 0.9, LINK)
    for x, y in tops:
        page(canvas, x, y, x + 28, y + 38, 6, {0}, 3)
    canvas.save(path)


if __name__ == "__main__":
    side_picture(os.path.join(HERE, "import-side.png"))
