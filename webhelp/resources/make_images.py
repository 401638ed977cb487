#!/usr/bin/env python3
"""Draws the WebHelp images and writes them as GIF files.

    webhelp/resources/wh_0.gif .. wh_10.gif    tree lines and junctions (16x16)
    app/resources/CHM_ICON1.gif .. 42.gif      contents icons: books and folders
                                               (closed/open pairs 1-8) and pages
    app/whtemplates/<template>/*.gif           each template's buttons and header strip

Every picture is drawn here from character grids and colours, so the files can
be made again at any time:  python3 webhelp/resources/make_images.py
"""

import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

# ---------------------------------------------------------------- GIF writer


def _lzw(indices, min_code_size):
    """GIF's variable-length LZW, as a byte string of sub-blocks."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, size):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, code_size = reset()
    emit(clear, code_size)
    prefix = b''
    for value in indices:
        candidate = prefix + bytes([value])
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix], code_size)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear, code_size)
            table, next_code, code_size = reset()
        prefix = bytes([value])
    if prefix:
        emit(table[prefix], code_size)
    emit(end, code_size)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def write_gif(path, pixels):
    """pixels: rows of (r, g, b) tuples or None for transparent."""
    height = len(pixels)
    width = len(pixels[0])
    colours = [None]
    for row in pixels:
        for c in row:
            if c is not None and c not in colours:
                colours.append(c)
    if len(colours) > 256:
        raise ValueError(f'{path}: more than 256 colours')
    bits = 1
    while (1 << bits) < len(colours):
        bits += 1
    palette = bytearray()
    for c in colours + [None] * ((1 << bits) - len(colours)):
        palette += bytes(c) if c is not None else b'\xff\xff\xff'
    indices = [colours.index(c) for row in pixels for c in row]
    data = bytearray(b'GIF89a')
    data += struct.pack('<HHBBB', width, height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    data += palette
    data += b'\x21\xf9\x04\x01\x00\x00\x00\x00'  # transparent colour: index 0
    data += b'\x2c' + struct.pack('<HHHHB', 0, 0, width, height, 0)
    data.append(max(2, bits))
    data += _lzw(indices, max(2, bits))
    data.append(0x3B)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


# ---------------------------------------------------------------- drawing


def hexcolour(text):
    text = text.lstrip('#')
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def shade(colour, t):
    """t < 0 darkens towards black, t > 0 lightens towards white."""
    return mix(colour, (0, 0, 0), -t) if t < 0 else mix(colour, (255, 255, 255), t)


def blank(width=16, height=16):
    return [[None] * width for _ in range(height)]


def grid(art, colours, width=16):
    """A picture from rows of characters; '.' is transparent."""
    rows = [line for line in art.strip('\n').split('\n')]
    picture = []
    for line in rows:
        line = line.ljust(width, '.')[:width]
        picture.append([None if ch == '.' else colours[ch] for ch in line])
    while len(picture) < 16:
        picture.append([None] * width)
    return picture


def overlay(base, top, dx=0, dy=0):
    out = [row[:] for row in base]
    for y, row in enumerate(top):
        for x, c in enumerate(row):
            if c is not None and 0 <= y + dy < len(out) and 0 <= x + dx < len(out[0]):
                out[y + dy][x + dx] = c
    return out


# ---------------------------------------------------------------- tree images

LINE = hexcolour('#a3abb6')
BOX_EDGE = hexcolour('#7f8a99')
BOX_FILL = hexcolour('#ffffff')
BOX_SIGN = hexcolour('#2b3a4a')
CENTRE = 7


def tree_image(up, down, right, box=None):
    """Dotted lines from the centre up, down and right, and an optional +/- box."""
    p = blank()
    for y in range(16):
        if y % 2 == 1:
            continue
        if (up and y <= CENTRE) or (down and y >= CENTRE):
            p[y][CENTRE] = LINE
    if right:
        for x in range(CENTRE, 16, 2):
            p[CENTRE][x] = LINE
    if box:
        for y in range(CENTRE - 4, CENTRE + 5):
            for x in range(CENTRE - 4, CENTRE + 5):
                edge = y in (CENTRE - 4, CENTRE + 4) or x in (CENTRE - 4, CENTRE + 4)
                p[y][x] = BOX_EDGE if edge else BOX_FILL
        for x in range(CENTRE - 2, CENTRE + 3):
            p[CENTRE][x] = BOX_SIGN
        if box == '+':
            for y in range(CENTRE - 2, CENTRE + 3):
                p[y][CENTRE] = BOX_SIGN
    return p


def tree_images():
    junctions = [(True, True), (True, False), (False, True)]  # middle, last, first
    images = [blank(), tree_image(True, True, False)]
    for box in (None, '+', '-'):
        for up, down in junctions:
            images.append(tree_image(up, down, True, box))
    return images


# ---------------------------------------------------------------- contents icons

BOOK_CLOSED = '''
................
...DDDDDDDDDDD..
..DSAAAAAAAAAAD.
..DSAAAAAAAAAAD.
..DSAAGGGGGGAAD.
..DSAAGGGGGGAAD.
..DSAAAAAAAAAAD.
..DSAAAAAAAAAAD.
..DSAAAAAAAAAAD.
..DSAAAAAAAAAAD.
..DSAAAAAAAAAAD.
..DSAAAAAAAAAAD.
..DDDDDDDDDDDDD.
..DSWWWWWWWWWWD.
...DDDDDDDDDDDD.
................
'''

BOOK_OPEN = '''
................
................
................
.DDDDDD.DDDDDD..
DWWWWWWDWWWWWWD.
DWKKKKWDWKKKKWD.
DWWWWWWDWWWWWWD.
DWKKKKWDWKKKWWD.
DWWWWWWDWWWWWWD.
DWKKKWWDWKKKKWD.
DWWWWWWDWWWWWWD.
DWWWWWWDWWWWWWD.
DAAAAAADAAAAAAD.
.DDDDDDDDDDDDD..
................
................
'''

FOLDER_CLOSED = '''
................
................
.DDDDD..........
DLLLLLD.........
DLLLLLLDDDDDDDD.
DLLLLLLLLLLLLLLD
DAAAAAAAAAAAAAAD
DAAAAAAAAAAAAAAD
DAAAAAAAAAAAAAAD
DAAAAAAAAAAAAAAD
DAAAAAAAAAAAAAAD
DAAAAAAAAAAAAAAD
DSSSSSSSSSSSSSSD
.DDDDDDDDDDDDDD.
................
................
'''

FOLDER_OPEN = '''
................
................
.DDDDD..........
DLLLLLD.........
DLLLLLLDDDDDDD..
DLWWWWWWWWWWWLD.
DLWKKKKKKKKKWLD.
DLDDDDDDDDDDDDDD
DLDAAAAAAAAAAAAD
DDAAAAAAAAAAAAD.
DDAAAAAAAAAAAAD.
DAAAAAAAAAAAAD..
DAAAAAAAAAAAAD..
.DDDDDDDDDDDDD..
................
................
'''

PAGE = '''
..DDDDDDDDD.....
..DWWWWWWWDD....
..DWWWWWWWDWD...
..DWWWWWWWDDDD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DWWWWWWWWWWD..
..DDDDDDDDDDDD..
................
'''

# 7x7 marks drawn on a page
MARKS = {
    'lines': '''
.......
KKKKKK.
.......
KKKKK..
.......
KKKKKK.
.......
''',
    'question': '''
..MMM..
.M...M.
.....M.
...MM..
...M...
.......
...M...
''',
    'exclaim': '''
...M...
...M...
...M...
...M...
...M...
.......
...M...
''',
    'info': '''
...M...
.......
..MM...
...M...
...M...
...M...
..MMM..
''',
    'arrow': '''
...M...
...MM..
MMMMMM.
MMMMMMM
MMMMMM.
...MM..
...M...
''',
    'star': '''
...M...
...M...
MMMMMMM
.MMMMM.
..MMM..
.MM.MM.
.M...M.
''',
    'check': '''
.......
......M
.....MM
M...MM.
MM.MM..
.MMM...
..M....
''',
    'cross': '''
.......
M.....M
.M...M.
..M.M..
...M...
..M.M..
.M...M.
''',
    'globe': '''
..MMM..
.MWMWM.
MWWMWWM
MMMMMMM
MWWMWWM
.MWMWM.
..MMM..
''',
    'picture': '''
MMMMMMM
MWWWWWM
MWWWWYM
MWMWWWM
MMMMWWM
MMMMMMM
MMMMMMM
''',
}

ICON_COLOURS = {
    'blue': '#2f6fcf', 'red': '#c8413a', 'green': '#3f9a48', 'orange': '#e08a1e',
    'purple': '#7a4bb0', 'teal': '#16918f', 'grey': '#6a7480', 'yellow': '#e9b922',
}

OUTLINE = hexcolour('#3c4652')
PAPER = hexcolour('#ffffff')
TEXT_LINES = hexcolour('#9aa4b0')


def book(art, colour):
    base = hexcolour(colour)
    return grid(art, {'D': shade(base, -0.45), 'A': base, 'S': shade(base, 0.35), 'G': shade(base, 0.6),
                      'W': PAPER, 'K': TEXT_LINES})


def folder(art, colour):
    base = hexcolour(colour)
    return grid(art, {'D': shade(base, -0.5), 'A': base, 'L': shade(base, 0.35), 'S': shade(base, -0.2),
                      'W': PAPER, 'K': TEXT_LINES})


def page(mark=None, colour='#2f6fcf', paper='#ffffff'):
    p = grid(PAGE, {'D': OUTLINE, 'W': hexcolour(paper)})
    if mark:
        m = hexcolour(colour)
        glyph = grid(MARKS[mark], {'M': m, 'K': TEXT_LINES, 'W': hexcolour(paper), 'Y': hexcolour('#f2c230')},
                     width=7)[:7]
        p = overlay(p, glyph, 4, 6)
    return p


def contents_icons():
    icons = {
        1: book(BOOK_CLOSED, ICON_COLOURS['blue']), 2: book(BOOK_OPEN, ICON_COLOURS['blue']),
        3: book(BOOK_CLOSED, ICON_COLOURS['red']), 4: book(BOOK_OPEN, ICON_COLOURS['red']),
        5: folder(FOLDER_CLOSED, ICON_COLOURS['yellow']), 6: folder(FOLDER_OPEN, ICON_COLOURS['yellow']),
        7: book(BOOK_CLOSED, ICON_COLOURS['green']), 8: book(BOOK_OPEN, ICON_COLOURS['green']),
        9: page(), 10: page('lines'), 11: page('question', ICON_COLOURS['blue']),
        12: page('exclaim', ICON_COLOURS['red']), 13: page('info', ICON_COLOURS['blue']),
        14: page('arrow', ICON_COLOURS['green']), 15: page('star', ICON_COLOURS['orange']),
        16: page('check', ICON_COLOURS['green']), 17: page('cross', ICON_COLOURS['red']),
        18: page('globe', ICON_COLOURS['teal']), 19: page('picture', ICON_COLOURS['teal']),
    }
    n = 20
    tints = ['#fff4d6', '#e3f0ff', '#e4f5e4', '#fde4e1', '#efe6fa']
    marks = ['lines', 'question', 'exclaim', 'info', 'arrow']
    colours = ['orange', 'blue', 'green', 'red', 'purple']
    for tint, colour in zip(tints, colours):
        for mark in marks:
            if n > 42:
                break
            icons[n] = page(mark, ICON_COLOURS[colour], tint)
            n += 1
    while n <= 42:
        icons[n] = page('star', ICON_COLOURS['grey'], '#f2f3f5')
        n += 1
    return icons


# ---------------------------------------------------------------- template buttons

BUTTONS = {
    'wh_home': '''
.......D........
......DAD.......
.....DAAAD.DD...
....DAAAAAD.D...
...DAAAAAAAD....
..DAAAAAAAAAD...
.DDDAAAAAAADDD..
...DLLLLLLLD....
...DLLLLLLLD....
...DLLDDDLLD....
...DLLDWDLLD....
...DLLDWDLLD....
...DLLDWDLLD....
...DDDDDDDDD....
................
................
''',
    'wh_prev': '''
................
................
.......DD.......
......DAD.......
.....DAAD.......
....DAAADDDDDD..
...DAAAAAAAAAD..
..DAAAAAAAAAAD..
...DAAAAAAAAAD..
....DAAADDDDDD..
.....DAAD.......
......DAD.......
.......DD.......
................
................
................
''',
    'wh_print': '''
................
....DDDDDDDD....
....DWWWWWWD....
....DWKKKKWD....
....DWWWWWWD....
.DDDDDDDDDDDDDD.
DLLLLLLLLLLLLLLD
DLLLLLLLLLLLGGLD
DAAAAAAAAAAAAAAD
DAAAAAAAAAAAAAAD
DAADDDDDDDDDDAAD
.DDDWWWWWWWWDDD.
...DWKKKKKKWD...
...DWWWWWWWWD...
...DDDDDDDDDD...
................
''',
    'wht_hide': '''
................
................
................
......D....D....
.....DA...DA....
....DAA..DAA....
...DAA..DAA.....
..DAA..DAA......
...DAA..DAA.....
....DAA..DAA....
.....DA...DA....
......D....D....
................
................
................
................
''',
    'wht_sync': '''
................
................
.....DDDDD..D...
...DDAAAAADDA...
..DAAD....DAA...
..DAD....DAAA...
.DAD.....DDDD...
.DAD.........DD.
.DD.........DAD.
...DDDD.....DAD.
...DAAAD...DAD..
...DAAD....DAD..
...DAADDDDDAD...
...DD.DAAAADD...
......DDDDD.....
................
''',
    'wht_prev': '''
................
................
................
................
........D.......
.......DD.......
......DAD.......
.....DAAD.......
......DAD.......
.......DD.......
........D.......
................
................
................
................
................
''',
}


def mirror(picture):
    return [list(reversed(row)) for row in picture]


def button(name, colour, outline=None):
    base = hexcolour(colour)
    edge = hexcolour(outline) if outline else shade(base, -0.45)
    colours = {'D': edge, 'A': base, 'L': shade(base, 0.55), 'W': PAPER, 'K': TEXT_LINES,
               'G': hexcolour('#3fbf4f')}
    return grid(BUTTONS[name], colours)


def header_strip(top, bottom, height=32):
    a, b = hexcolour(top), hexcolour(bottom)
    return [[mix(a, b, y / (height - 1))] * 4 for y in range(height)]


# Each template: the header buttons' colour and outline (they stand on the
# header strip), the pane bar buttons' colour, and the header strip (top, bottom).
TEMPLATES = {
    'general': (('#5b5b5b', None), '#5b5b5b', ('#f4f4f4', '#e4e4e4')),
    'default': (('#2f6fb3', None), '#2f6fb3', ('#ffffff', '#e7edf4')),
    'xpblue': (('#ffffff', '#0c2f86'), '#1f5bd6', ('#3a78e2', '#1a4fbf')),
    'xpgreen': (('#ffffff', '#3f531a'), '#5d7a2a', ('#62812d', '#45601c')),
    'xpsilver': (('#5f6478', None), '#5f6478', ('#f6f6fa', '#c5c6d4')),
}


def template_images(header, bar, strip):
    images = {}
    for name in BUTTONS:
        images[name] = button(name, *header) if name.startswith('wh_') else button(name, bar)
    images['wh_next'] = mirror(images['wh_prev'])
    images['wht_next'] = mirror(images['wht_prev'])
    images['wh_bg'] = header_strip(*strip)
    return images


def write_preview(path, pictures, scale=4, columns=12):
    """A PNG sheet of the pictures, enlarged on a checked background, to look at them."""
    cell = 20 * scale
    rows = (len(pictures) + columns - 1) // columns
    width, height = columns * cell, rows * cell
    canvas = [[(236, 236, 236) if ((x // 8 + y // 8) % 2) else (250, 250, 250) for x in range(width)]
              for y in range(height)]
    for i, picture in enumerate(pictures):
        ox, oy = (i % columns) * cell + 2 * scale, (i // columns) * cell + 2 * scale
        for y, row in enumerate(picture[:18]):
            for x, c in enumerate(row[:18]):
                if c is None:
                    continue
                for dy in range(scale):
                    canvas[oy + y * scale + dy][ox + x * scale:ox + (x + 1) * scale] = [c] * scale
    raw = b''.join(b'\x00' + bytes(v for c in row for v in c) for row in canvas)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--preview':
        sheet = tree_images() + list(contents_icons().values())
        for header, bar, strip in TEMPLATES.values():
            sheet += [p for name, p in sorted(template_images(header, bar, strip).items()) if name != 'wh_bg']
        write_preview(sys.argv[2], sheet)
        return
    written = 0
    for n, picture in enumerate(tree_images()):
        write_gif(os.path.join(ROOT, 'webhelp', 'resources', f'wh_{n}.gif'), picture)
        written += 1
    for n, picture in contents_icons().items():
        write_gif(os.path.join(ROOT, 'app', 'resources', f'CHM_ICON{n}.gif'), picture)
        written += 1
    for template, (header, bar, strip) in TEMPLATES.items():
        for name, picture in template_images(header, bar, strip).items():
            write_gif(os.path.join(ROOT, 'app', 'whtemplates', template, name + '.gif'), picture)
            written += 1
    print(f'make_images: {written} images written', file=sys.stderr)


if __name__ == '__main__':
    main()
