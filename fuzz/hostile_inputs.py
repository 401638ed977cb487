#!/usr/bin/env python3
"""Hostile inputs for every inspecting `lumora` command, run under the asan build.

Besides, hostile projects, compiled help and libraries for the generators
(webhelp, typelib), each with what its run must give: the project left
byte-identical, a failure named, a merged file outside the project left out.

Makes truncations, bit flips, field bombs, deeply nested structures and
decompression and size bombs of the compiled help files, Word documents, type
libraries and help projects in testdata/ and in the cached real samples
(~/.cache/lumora-samples, see scripts/fetch-samples.sh), runs each command on
each of them with a timeout, and reports every case that does not end with
exit 0, or exit 1 with a reason on stderr: a crash, a sanitizer report, a hang,
another exit code, or a silent failure. Failing cases are kept for replay.

  fuzz/hostile_inputs.py [--lumora build/asan/bin/lumora] [--jobs 6] [--timeout 60]
                         [--seed 1] [--quick] [--keep build/hostile-findings]

Exits 1 when any case failed. The same seed gives the same cases.
"""

import argparse
import concurrent.futures
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SAMPLES = Path(os.environ.get("LUMORA_SAMPLES_DIR", Path.home() / ".cache" / "lumora-samples"))
LARGE = 4 << 20  # inputs above this get fewer mutations and skip the slowest commands

# Which commands inspect each kind of input; {in} is the input, {out} a fresh folder.
COMMANDS = {
    "chm": [["chm", "{in}"], ["chm", "{in}", "--toc"], ["chm", "{in}", "--index"], ["chm", "{in}", "--storage"],
            ["chm", "{in}", "--cat", "/#SYSTEM"], ["chm", "{in}", "--extract", "{out}"]],
    "docx": [["docx", "{in}"], ["docx", "{in}", "--paragraphs"], ["docx", "{in}", "--save-html", "{out}/page.htm"],
             ["import-doc", "{in}", "--level", "9", "-o", "{out}", "--xml", "{out}/list.xml", "--project", "{out}/p.hhp"]],
    "tlb": [["typelib", "{in}", "--dump"]],
    "hhp": [["project", "{in}"], ["project", "{in}", "--toc"], ["project", "{in}", "--index"],
            ["project", "{in}", "--topics"], ["project", "{in}", "--maps"], ["project", "{in}", "--copy-to", "{out}"]],
}
# What runs on inputs above LARGE: the reading commands, and extraction (the only one that
# decompresses large compiled help on several threads).
LARGE_COMMANDS = {
    "chm": [["chm", "{in}"], ["chm", "{in}", "--toc"], ["chm", "{in}", "--extract", "{out}"]],
    "docx": [["docx", "{in}", "--paragraphs"]],
    "tlb": [["typelib", "{in}", "--dump"]],
    "hhp": [["project", "{in}"]],
}

SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:", "SUMMARY: ")


class Case:
    """One input: the main file's name and bytes, the folder whose files it goes
    with (copied first), and files beside it (bytes, or a callable that makes the
    entry: a link, a named pipe, a folder)."""

    def __init__(self, kind, label, name, data, beside=None, copy_from=None, commands=None, expect=None):
        self.kind, self.label, self.name, self.data = kind, label, name, data
        self.beside, self.copy_from = beside or {}, copy_from
        self.commands = commands or COMMANDS[kind]
        # expect(code, err, folder, out): what is wrong with a run, or None; it
        # replaces the exit-code rule (a crash, a sanitizer report or a hang still fails).
        self.expect = expect

    def materialise(self, folder):
        if self.copy_from:
            shutil.copytree(self.copy_from, folder, symlinks=True)
        folder.mkdir(exist_ok=True)
        for rel, content in self.beside.items():
            path = folder / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            if callable(content):
                content(path)
            else:
                path.write_bytes(content)
        (folder / self.name).write_bytes(self.data() if callable(self.data) else self.data)
        return folder / self.name


# ---- generic mutations ------------------------------------------------------
# Each is made from the original file when its case runs, so that thousands of
# variants of a large sample need no memory until then.

def mutated(path, cut=None, flip=None, write=None):
    """The bytes of `path` cut to `cut` bytes, with bit `flip` = (offset, bit) inverted, or with
    `write` = (offset, bytes) written over it."""
    def make():
        data = path.read_bytes()
        if cut is not None:
            return data[:cut]
        if flip:
            at, bit = flip
            return data[:at] + bytes([data[at] ^ (1 << bit)]) + data[at + 1:]
        at, replacement = write
        return data[:at] + replacement + data[at + len(replacement):]
    return make


def truncations(path, size, quick):
    points = {0, 1, 4, 16, 64, 256, size // 10, size // 4, size // 2, 3 * size // 4, size - 1}
    if quick:
        points = {0, 16, size // 2, size - 1}
    return [(f"cut{p}", mutated(path, cut=p)) for p in sorted(points) if 0 <= p < size]


def bit_flips(path, size, rng, count):
    flips = [(rng.randrange(size), rng.randrange(8)) for _ in range(count if size else 0)]
    return [(f"flip{at}.{bit}", mutated(path, flip=(at, bit))) for at, bit in flips]


def garbage_runs(path, size, rng, count):
    out = []
    for i in range(count if size > 16 else 0):
        at = rng.randrange(size - 16)
        fill = [bytes(rng.randrange(256) for _ in range(16)), b"\xff" * 16, b"\0" * 16][i % 3]
        out.append((f"run{at}.{i % 3}", mutated(path, write=(at, fill))))
    return out


FIELD_VALUES = (0xFFFFFFFF, 0x7FFFFFFF, 0x80000000)


def field_bombs(path, size, offsets):
    """32-bit little-endian fields at `offsets` set to the ends of their range."""
    return [(f"field{at:#x}={value:#x}", mutated(path, write=(at, struct.pack("<I", value))))
            for at in offsets if at + 4 <= size for value in FIELD_VALUES]


def sitemaps_size(folder):
    return sum(p.stat().st_size for p in folder.iterdir() if p.suffix.lower() in (".hhc", ".hhk") and p.is_file())


def generic(kind, path, rng, quick, header_fields=0, with_folder=False):
    size = path.stat().st_size
    large = size > LARGE or (with_folder and sitemaps_size(path.parent) > LARGE)
    flips = 4 if large or quick else 24
    variants = truncations(path, size, quick or large) + bit_flips(path, size, rng, flips)
    variants += garbage_runs(path, size, rng, 3 if large else 9)
    folder = path.parent if with_folder else None
    commands = LARGE_COMMANDS[kind] if large else None
    cases = [Case(kind, f"{path.name}:{label}", path.name, make, copy_from=folder, commands=commands)
             for label, make in variants]
    if header_fields and not quick and not large:
        # Header fields at the ends of their range, each with the commands that read the header and all entries.
        offsets = list(range(0, min(header_fields, size), 4)) + [rng.randrange(0, max(1, size - 4)) & ~3 for _ in range(8)]
        commands = COMMANDS[kind][-1:] + COMMANDS[kind][3:4]
        cases += [Case(kind, f"{path.name}:{label}", path.name, make, commands=commands)
                  for label, make in field_bombs(path, size, sorted(set(offsets)))]
    return cases


# ---- compiled help built here ----------------------------------------------

def encint(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def guid(a, b, c, rest):
    return struct.pack("<IHH", a, b, c) + rest.to_bytes(8, "big")


def write_chm(entries, content):
    """An ITSF v3 file with every entry in section 0: entries are (name bytes, offset, length)."""
    chunk_size = 0x1000
    chunks, current = [], b""
    count = 0
    for name, offset, length in entries:
        entry = encint(len(name)) + name + encint(0) + encint(offset) + encint(length)
        if current and 0x14 + len(current) + len(entry) + 2 > chunk_size:
            chunks.append((current, count))
            current, count = b"", 0
        current += entry
        count += 1
    chunks.append((current, count))
    directory_chunks = b""
    for index, (body, n) in enumerate(chunks):
        previous = 0xFFFFFFFF if index == 0 else index - 1
        following = 0xFFFFFFFF if index + 1 == len(chunks) else index + 1
        free = max(0, chunk_size - 0x14 - len(body))
        chunk = b"PMGL" + struct.pack("<IIII", free, 0, previous, following) + body
        chunk = chunk[:chunk_size - 2].ljust(chunk_size - 2, b"\0") + struct.pack("<H", n)
        directory_chunks += chunk
    header = (b"ITSP" + struct.pack("<IIIIIIIIII", 1, 0x54, 0x0A, chunk_size, 2, 1, 0xFFFFFFFF, 0, len(chunks) - 1,
                                    0xFFFFFFFF) + struct.pack("<II", len(chunks), 0x409) +
              guid(0x5D02926A, 0x212E, 0x11D0, 0x9DF900A0C922E6EC) + struct.pack("<IIII", 0x54, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF))
    directory = header + directory_chunks
    section0_at, section0_size = 0x60, 0x18
    directory_at = section0_at + section0_size
    content_at = directory_at + len(directory)
    total = content_at + len(content)
    itsf = (b"ITSF" + struct.pack("<IIIII", 3, 0x60, 1, 0, 0x409) + guid(0x7C01FD10, 0x7BAA, 0x11D0, 0x9E0C00A0C922E6EC) +
            guid(0x7C01FD11, 0x7BAA, 0x11D0, 0x9E0C00A0C922E6EC) +
            struct.pack("<QQQQQ", section0_at, section0_size, directory_at, len(directory), content_at))
    section0 = struct.pack("<IIQQ", 0x01FE, 0, total, 0)
    return itsf + section0 + directory + content


def chm_of(files):
    """files: list of (name bytes, data bytes) laid out one after another."""
    entries, content = [], b""
    for name, data in files:
        entries.append((name, len(content), len(data)))
        content += data
    return write_chm(entries, content)


def system_file(contents=b"", index=b"", language=0x409):
    records = b""
    for code, value in ((0, contents), (1, index)):
        if value:
            records += struct.pack("<HH", code, len(value) + 1) + value + b"\0"
    records += struct.pack("<HHI", 4, 20, language) + b"\0" * 16
    return struct.pack("<I", 3) + records


def sitemap(body):
    return b"<HTML><BODY>" + body + b"</BODY></HTML>"


def item(name, local=b"", extra=b""):
    return (b'<LI><OBJECT type="text/sitemap"><param name="Name" value="' + name + b'"><param name="Local" value="' +
            local + b'">' + extra + b"</OBJECT>")


def built_chm_cases():
    page = b"<html><title>t</title><body>text</body></html>"
    megabyte = b"x" * (1 << 20)
    cases = []

    def add(label, data, beside=None, name="built.chm"):
        cases.append(Case("chm", f"built:{label}", name, data, beside))

    add("overlap-bomb", write_chm([(b"/p%d.htm" % i, 0, len(megabyte)) for i in range(600)], megabyte))
    add("huge-extents", write_chm([(b"/a.htm", 1 << 62, 10), (b"/b.htm", 0, 1 << 62), (b"/c.htm", (1 << 63) - 1, 1)], page))
    add("many-files", chm_of([(b"/f%d.htm" % i, b"x") for i in range(30000)]))
    names = [b"/../up.htm", b"/a/../../up2.htm", b"//etc/passwd", b"/C:/drive.htm", b"/a\\..\\..\\back.htm",
             b"/" + b"n" * 4000 + b".htm", b"/" + b"d/" * 1500 + b"deep.htm", b"/caf\xe9/na\xefve.htm", b"/\xff\xfe",
             b"/nul\0byte.htm", b"/ctl\x01\x1b.htm", b"/", b"/folder/", b"/dup.htm", b"/dup.htm", b"/DUP.htm", b""]
    add("odd-names", chm_of([(n, page) for n in names]))
    deep = b"<UL>" * 100000 + item(b"deep", b"a.htm") + b"</UL>" * 100000
    add("deep-contents", chm_of([(b"/#SYSTEM", system_file(b"deep.hhc", b"deep.hhk")), (b"/deep.hhc", sitemap(deep)),
                                 (b"/deep.hhk", sitemap(deep)), (b"/a.htm", page)]))
    unclosed = (b"<UL>" + b'<LI><OBJECT type="text/sitemap"><param name="Name" value="x">') * 50000
    add("unclosed-objects", chm_of([(b"/t.hhc", sitemap(unclosed)), (b"/t.hhk", sitemap(unclosed))]))
    add("system-names-itself", chm_of([(b"/#SYSTEM", system_file(b"/#SYSTEM", b"../../etc/passwd")), (b"/a.htm", page)]))
    add("system-garbage", chm_of([(b"/#SYSTEM", struct.pack("<I", 3) + struct.pack("<HH", 0, 0xFFFF) + b"x" * 10),
                                  (b"/a.hhc", sitemap(item(b"a", b"a.htm")))]))
    add("odd-language", chm_of([(b"/#SYSTEM", system_file(b"t.hhc", language=0xFFFFFFFF)), (b"/t.hhc", sitemap(item(b"\xe9")))]))
    merge_self = sitemap(b"<UL>" + item(b"me", b"", b'<param name="Merge" value="built.chm::/t.hhc">') + b"</UL>")
    add("merges-itself", chm_of([(b"/t.hhc", merge_self), (b"/t.hhk", merge_self)]))
    to_b = sitemap(b"<UL>" + item(b"to b", b"", b'<param name="Merge" value="b.chm::/t.hhc">') + b"</UL>")
    to_a = sitemap(b"<UL>" + item(b"to a", b"", b'<param name="Merge" value="built.chm::/t.hhc">') + b"</UL>")
    add("merge-loop", chm_of([(b"/t.hhc", to_b), (b"/t.hhk", to_b)]), {"b.chm": chm_of([(b"/t.hhc", to_a), (b"/t.hhk", to_a)])})
    add("merge-fifo", chm_of([(b"/t.hhc", to_b)]), {"b.chm": lambda p: os.mkfifo(p)})
    add("merge-device", chm_of([(b"/t.hhc", to_b)]), {"b.chm": lambda p: os.symlink("/dev/zero", p)})
    merges = sitemap(b"<UL>" + b"".join(item(b"m", b"", b'<param name="Merge" value="m%d.chm::/t.hhc">' % i) for i in range(50000)) +
                     b"</UL>")
    add("many-merges", chm_of([(b"/t.hhc", merges), (b"/t.hhk", merges)]))
    add("big-sitemap", chm_of([(b"/t.hhc", sitemap(item(b"n" * 200, b"a.htm") * 100000))]))
    add("self-overwrite", chm_of([(b"/built.chm", page), (b"/a.htm", page)]))
    return cases


# ---- Word documents built here ----------------------------------------------

W = b'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
NAMESPACES = (W + b' xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"'
              b' xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
              b' xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"'
              b' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
              b' xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"')


def document(body):
    return b'<?xml version="1.0"?><w:document ' + NAMESPACES + b"><w:body>" + body + b"</w:body></w:document>"


def para(text=b"text", ppr=b""):
    return b"<w:p>" + ppr + b"<w:r><w:t>" + text + b"</w:t></w:r></w:p>"


def docx(parts, stored=False):
    buffer = io.BytesIO()
    method = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(buffer, "w", method) as z:
        for name, data in parts.items():
            if callable(data):
                data(z, name)
            else:
                z.writestr(name, data)
    return buffer.getvalue()


def zeros_entry(size):
    """Writes `size` zero bytes as one deflated entry without holding them in memory."""
    def write(z, name):
        info = zipfile.ZipInfo(name)
        info.compress_type = zipfile.ZIP_DEFLATED
        with z.open(info, "w", force_zip64=size >= 0xFFFFFFFF) as out:
            block = b"\0" * (1 << 20)
            for _ in range(size >> 20):
                out.write(block)
    return write


def lying_sizes(archive):
    """The archive with every entry's recorded uncompressed size set to 1000 bytes."""
    data = bytearray(archive)
    for signature, field in ((b"PK\3\4", 22), (b"PK\1\2", 24)):
        at = data.find(signature)
        while at >= 0:
            data[at + field:at + field + 4] = struct.pack("<I", 1000)
            at = data.find(signature, at + 4)
    return bytes(data)


def numbering(levels_xml):
    return (b"<w:numbering " + W + b'><w:abstractNum w:abstractNumId="0">' + levels_xml +
            b'</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')


LISTED = b'<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>'


def text_box(inner):
    return (b"<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" + inner +
            b"</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>")


def nested_boxes(levels):
    inner = para(b"innermost")
    for _ in range(levels):
        inner = b"<w:p><w:r><w:t>box</w:t></w:r>" + text_box(inner) + b"</w:p>"
    return inner


def built_docx_cases():
    cases = []

    def add(label, parts, stored=False):
        cases.append(Case("docx", f"built:{label}", "built.docx", docx(parts, stored)))

    add("zip-bomb-document", {"word/document.xml": zeros_entry(1 << 30)})
    add("zip-bomb-image", {"word/document.xml": document(
        b'<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData><a:blip r:embed="rId1"/></a:graphicData></a:graphic>'
        b"</wp:inline></w:drawing></w:r></w:p>"),
        "word/_rels/document.xml.rels": b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        b'<Relationship Id="rId1" Type="http://x/image" Target="media/big.png"/></Relationships>',
        "word/media/big.png": zeros_entry(600 << 20)})
    cases.append(Case("docx", "built:zip-bomb-lying-sizes", "built.docx", lying_sizes(docx({"word/document.xml": zeros_entry(300 << 20)}))))
    add("deep-sdt", {"word/document.xml": document(b"<w:sdt><w:sdtContent>" * 100000 + para() +
                                                   b"</w:sdtContent></w:sdt>" * 100000)})
    add("deep-tables", {"word/document.xml": document(b"<w:tbl><w:tr><w:tc>" * 20000 + para() +
                                                      b"</w:tc></w:tr></w:tbl>" * 20000)})
    add("deep-hyperlinks", {"word/document.xml": document(b"<w:p>" + b"<w:hyperlink>" * 100000 + b"<w:r><w:t>x</w:t></w:r>" +
                                                          b"</w:hyperlink>" * 100000 + b"</w:p>")})
    add("deep-elements", {"word/document.xml": document(b"<w:p>" + b"<x>" * 500000 + b"</x>" * 500000 + b"</w:p>")})
    for levels in (2, 60, 400, 5000):
        add(f"text-boxes-{levels}", {"word/document.xml": document(nested_boxes(levels))})
    add("placeholders", {"word/document.xml": document(para(b"a", LISTED) * 200),
                         "word/numbering.xml": numbering(b'<w:lvl w:ilvl="0"><w:lvlText w:val="' + b"%1" * 100000 + b'"/></w:lvl>')})
    add("odd-levels", {"word/document.xml": document(
        para(b"a", b'<w:pPr><w:numPr><w:ilvl w:val="999999999"/><w:numId w:val="1"/></w:numPr></w:pPr>') +
        para(b"b", b'<w:pPr><w:numPr><w:ilvl w:val="-5"/><w:numId w:val="-1"/></w:numPr></w:pPr>') + para(b"c", LISTED) * 3),
        "word/numbering.xml": numbering(b'<w:lvl w:ilvl="0"><w:start w:val="-2147483648"/><w:numFmt w:val="upperRoman"/>'
                                        b'<w:lvlText w:val="%9%1%0%"/><w:lvlRestart w:val="2147483647"/></w:lvl>'
                                        b'<w:lvl w:ilvl="0"><w:numFmt w:val="cardinalText"/></w:lvl>')})
    styles = (b"<w:styles " + W + b'><w:style w:type="paragraph" w:styleId="A"><w:basedOn w:val="B"/></w:style>'
              b'<w:style w:type="paragraph" w:styleId="B"><w:basedOn w:val="A"/></w:style>'
              b'<w:style w:type="paragraph" w:styleId="C"><w:basedOn w:val="C"/><w:numPr><w:numId w:val="1"/></w:numPr></w:style>'
              b'<w:style w:type="character" w:styleId="D"><w:basedOn w:val="D"/></w:style></w:styles>')
    add("style-cycles", {"word/document.xml": document(para(b"a", b'<w:pPr><w:pStyle w:val="A"/></w:pPr>') +
                                                       para(b"c", b'<w:pPr><w:pStyle w:val="C"/></w:pPr>') +
                                                       b'<w:p><w:r><w:rPr><w:rStyle w:val="D"/></w:rPr><w:t>d</w:t></w:r></w:p>'),
                         "word/styles.xml": styles,
                         "word/numbering.xml": (b"<w:numbering " + W + b'><w:abstractNum w:abstractNumId="0"><w:numStyleLink w:val="C"/>'
                                                b'</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')})
    add("unclosed-fields", {"word/document.xml": document(b"<w:p>" + b'<w:r><w:fldChar w:fldCharType="begin"/></w:r>' * 50000 +
                                                          b"<w:r><w:t>x</w:t></w:r>" * 50000 + b"</w:p>")})
    add("open-field-results", {"word/document.xml": document(b"<w:p>" + (b'<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
                                                             b'<w:r><w:fldChar w:fldCharType="separate"/></w:r>') * 100000 +
                                                             b"<w:r><w:t>x</w:t></w:r>" * 100000 + b"</w:p>")})
    add("many-paragraphs", {"word/document.xml": document(para() * 200000)})
    add("wide-table", {"word/document.xml": document(b"<w:tbl>" + (b"<w:tr>" + b'<w:tc><w:tcPr><w:gridSpan w:val="2147483647"/>'
                                                     b'<w:vMerge/></w:tcPr>' + para() + b"</w:tc>" * 300 + b"</w:tr>") * 300 +
                                                     b"</w:tbl>")})
    laughs = (b'<?xml version="1.0"?><!DOCTYPE d [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
              b'<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>'
              b"<w:document " + W + b"><w:body>" + para(b"&d;&d;&d;&d;&d;&d;&d;&d;") + b"</w:body></w:document>")
    add("entities", {"word/document.xml": laughs})
    rels = (b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            b'<Relationship Id="r1" Type="http://x/officeDocument" Target="../../../../etc/passwd"/>'
            b'<Relationship Id="r2" Type="http://x/officeDocument" Target="/word/document.xml"/></Relationships>')
    add("escaping-targets", {"_rels/.rels": rels, "word/document.xml": document(para())})
    add("main-is-a-folder", {"word/document.xml/": b"", "[Content_Types].xml": b"<Types/>"})
    add("notes-everywhere", {"word/document.xml": document(b"<w:p>" + b'<w:r><w:footnoteReference w:id="1"/></w:r>' * 50000 + b"</w:p>"),
                             "word/footnotes.xml": b"<w:footnotes " + W + b'><w:footnote w:id="1">' + para(b"note") * 1000 +
                             b"</w:footnote></w:footnotes>"})
    add("math", {"word/document.xml": document(b"<w:p>" + b"<m:oMath>" + b"<m:sup>" * 30000 + b"<m:r><m:t>x</m:t></m:r>" +
                                               b"</m:sup>" * 30000 + b"</m:oMath></w:p>")})
    add("stored-empty", {"word/document.xml": b""}, stored=True)
    heading = b'<w:pPr><w:outlineLvl w:val="%d"/></w:pPr>'
    add("many-headings", {"word/document.xml": document(b"".join(para(b"h", heading % (i % 9)) for i in range(20000)))})
    add("control-headings", {"word/document.xml": document(b"".join(
        para(b"a\x01b\x0bc\td" + bytes([c]), heading % 0) for c in range(1, 32) if c not in (9, 10, 13)))})
    add("long-list-numbers", {"word/document.xml": document(para(b"a", LISTED) * 3 + para(b"b", heading % 0)),
                              "word/numbering.xml": numbering(b'<w:lvl w:ilvl="0"><w:start w:val="32767"/><w:numFmt w:val="lowerLetter"/>'
                                                              b'<w:lvlText w:val="' + b"x" * 400 + b'%1/.."/></w:lvl>')})
    return cases


# ---- help projects built here ------------------------------------------------

def hhp(options=b"", files=b"", extra=b""):
    return (b"[OPTIONS]\r\n" + options + b"\r\n[FILES]\r\n" + files + b"\r\n" + extra)


def built_hhp_cases():
    page = b"<html><head><title>t</title></head><body><a href='b.htm'>b</a><img src='i.png'></body></html>"
    toc = sitemap(b"<UL>" + item(b"a", b"a.htm") + b"</UL>")
    normal = {"a.htm": page, "b.htm": page, "t.hhc": toc, "t.hhk": toc}
    opts = b"Contents file=t.hhc\r\nIndex file=t.hhk\r\n"
    cases = []

    def add(label, data, beside=None):
        cases.append(Case("hhp", f"built:{label}", "built.hhp", data, beside if beside is not None else dict(normal)))

    add("nul-bytes", b"\0" * 4096)
    add("random-binary", bytes(random.Random(7).randrange(256) for _ in range(8192)))
    add("long-line", b"[OPTIONS]\r\nTitle=" + b"t" * (8 << 20) + b"\r\n")
    add("many-files", hhp(opts, b"".join(b"f%d.htm\r\n" % i for i in range(100000))))
    add("many-sections", b"".join(b"[S%d]\r\n" % i for i in range(100000)))
    deep = sitemap(b"<UL>" * 100000 + item(b"deep", b"a.htm") + b"</UL>" * 100000)
    add("deep-contents", hhp(opts, b"a.htm"), {**normal, "t.hhc": deep, "t.hhk": deep})
    add("contents-fifo", hhp(opts, b"a.htm"), {**normal, "t.hhc": lambda p: os.mkfifo(p)})
    add("contents-device", hhp(opts, b"a.htm"), {**normal, "t.hhc": lambda p: os.symlink("/dev/zero", p)})
    add("contents-folder", hhp(opts, b"a.htm"), {**normal, "t.hhc": lambda p: p.mkdir()})
    add("contents-missing", hhp(b"Contents file=missing.hhc\r\nIndex file=../../nowhere.hhk\r\n", b"a.htm"))
    add("contents-loop-link", hhp(opts, b"a.htm"), {**normal, "t.hhc": lambda p: os.symlink(p.name, p)})
    add("topic-fifo", hhp(opts, b"a.htm"), {**normal, "a.htm": lambda p: os.mkfifo(p)})
    add("topic-device", hhp(opts, b"a.htm"), {**normal, "a.htm": lambda p: os.symlink("/dev/zero", p)})
    add("topic-is-self", hhp(opts, b"built.hhp\r\n"))
    add("escaping-paths", hhp(b"Contents file=/etc/passwd\r\nIndex file=../../../../etc/passwd\r\n",
                              b"../../../../etc/passwd\r\n/etc/shadow\r\nC:\\Windows\\win.ini\r\n"))
    add("map-includes-itself", hhp(opts, b"a.htm", b"[MAP]\r\n#include self.h\r\n[ALIAS]\r\nIDH_A=a.htm\r\n"),
        {**normal, "self.h": b"#include self.h\r\n#define IDH_A 1\r\n"})
    add("map-loop", hhp(opts, b"a.htm", b"[MAP]\r\n#include a.h\r\n"), {**normal, "a.h": b"#include b.h\n", "b.h": b"#include a.h\n"})
    add("map-numbers", hhp(opts, b"a.htm", b"[MAP]\r\n#define A 99999999999999999999\r\n#define B 0x\r\n#define C -2147483648\r\n"
                                           b"#define D 0xFFFFFFFFFFFFFFFFFF\r\n[ALIAS]\r\n=\r\nA=\r\n=a.htm\r\n"))
    add("map-fifo", hhp(opts, b"a.htm", b"[MAP]\r\n#include m.h\r\n"), {**normal, "m.h": lambda p: os.mkfifo(p)})
    add("merge-self", hhp(opts, b"a.htm", b"[MERGE FILES]\r\nbuilt.hhp\r\nbuilt.chm\r\n"))
    merges = sitemap(b"<UL>" + b"".join(item(b"m", b"", b'<param name="Merge" value="m%d.chm::/t.hhc">' % i) for i in range(50000)) +
                     item(b"in a merged file", b"m7.chm::/x.htm") + b"</UL>")
    add("many-merges", hhp(opts, b"a.htm", b"[MERGE FILES]\r\n" + b"".join(b"f%d.chm\r\n" % i for i in range(20000))),
        {**normal, "t.hhc": merges, "t.hhk": merges})
    in_merged = sitemap(b"<UL>" + b"".join(item(b"m", b"", b'<param name="Merge" value="m%d.chm::/t.hhc">' % i) +
                                        item(b"t", b"merge/m%d/x.htm" % i) for i in range(20000)) + b"</UL>")
    add("topics-in-merged-files", hhp(opts, b"a.htm"), {**normal, "t.hhc": in_merged, "t.hhk": in_merged})
    add("windows-garbage", hhp(opts, b"a.htm", b"[WINDOWS]\r\nmain=" + b'"x",' * 10000 + b"\r\n"))
    add("page-references", hhp(opts, b"a.htm"), {**normal, "a.htm": b"<html>" + b"<img src='../../../etc/passwd'>" * 1000 +
                                                  b"<a href='" + b"../" * 3000 + b"x'>x</a>" + b"<frame src='a.htm'>" * 1000})
    add("escaping-links", hhp(opts, b"a.htm"), {**normal, "etc": lambda p: os.symlink("/etc", p),
                                                 "b.htm": lambda p: os.symlink("/etc/passwd", p)})
    return cases


# ---- generators on hostile projects, compiled help and libraries ---------------

def tree_bytes(folder):
    """Every entry below the folder and its bytes (a link as its target's name)."""
    tree = {}
    for path in sorted(folder.rglob("*")):
        rel = str(path.relative_to(folder))
        if path.is_symlink():
            tree[rel] = "-> " + os.readlink(path)
        elif path.is_file():
            tree[rel] = path.read_bytes()
        else:
            tree[rel] = "<folder>"
    return tree


def expecting(code, *texts, absent=(), present=()):
    """A check: this exit code, these texts on stderr, none of the `absent` paths in the output folder, all the `present`."""
    def check(got, err, folder, out):
        if got != code:
            return f"exit {got}, not {code}"
        missing = [t for t in texts if t.replace("{dir}", str(folder)).replace("{out}", str(out)) not in err]
        if missing:
            return f"stderr lacks {missing[0]!r}"
        written = [a for a in absent if (out / a).exists()]
        if written:
            return f"{written[0]} was written"
        lacking = [a for a in present if not (out / a).is_file()]
        return f"{lacking[0]} was not written" if lacking else None
    return check


def built_generator_cases():
    page = b"<html><head><title>t</title></head><body>text <a href='b.htm'>b</a></body></html>"
    toc = sitemap(b"<UL>" + item(b"a", b"a.htm") + item(b"b", b"b.htm") + b"</UL>")
    normal = {"a.htm": page, "b.htm": page, "t.hhc": toc, "t.hhk": toc}
    opts = b"Contents file=t.hhc\r\nIndex file=t.hhk\r\n"
    merged_chm = ROOT / "testdata" / "chm" / "merged"
    cases = []

    def add(label, data, commands, expect, beside=None, kind="hhp", name="built.hhp"):
        cases.append(Case(kind, f"generator:{label}", name, data, beside if beside is not None else dict(normal),
                          commands=commands, expect=expect))

    # The output folder is the project's, in every spelling: refused, the project byte-identical.
    project = hhp(opts, b"a.htm\r\ntopics/c.htm")
    files = {**normal, "topics/c.htm": page}
    pristine = {**files, "built.hhp": project, "sub": "<folder>", "topics": "<folder>"}

    def unchanged(got, err, folder, out):
        if got != 1 or "choose a folder of its own" not in err:
            return f"exit {got}: {err.strip()[-200:]!r}"
        return "the project changed" if tree_bytes(folder) != pristine else None

    spellings = ["in", "in/", "./in/.", "in/sub/..", "{dir}", "{dir}/../in", "{dir}/topics", "."]
    add("output-onto-project", project, [["webhelp", "{in}", "-o", o, "--quiet"] for o in spellings], unchanged,
        {**files, "sub": lambda p: p.mkdir()})
    # Through a link to the project's folder, the link kept outside the project.
    add("output-onto-project-link", project, [["webhelp", "in/built.hhp", "-o", "link", "--quiet"]],
        expecting(1, "choose a folder of its own"), {**files, "../link": lambda p: os.symlink("in", p)})
    # [MERGE FILES] outside the project (absolute, climbing, through a link) is left out and named.
    add("merge-outside", hhp(opts, b"a.htm", b"[MERGE FILES]\r\n" + str(merged_chm / "sub.chm").encode() +
                                         b"\r\n../../../../../../../../../etc/x.chm\r\nlinked.chm\r\n"),
        [["webhelp", "{in}", "-o", "{out}", "--quiet"]],
        expecting(0, "sub.chm left out: it lies outside the project", "linked.chm left out", absent=["source/merge/sub"]),
        {**normal, "linked.chm": lambda p: os.symlink(merged_chm / "sub.chm", p)})
    # 25,000 levels of contents and index: seconds, and data files a small multiple of the input.
    deep = sitemap(b"".join(b"<UL>" + item(b"n", b"a.htm") for _ in range(25000)) + b"</UL>" * 25000)

    def small_data(got, err, folder, out):
        size = sum((out / "whfiles" / f).stat().st_size for f in ("contentsdata.js", "indexdata.js")) if got == 0 else 0
        return f"exit {got}" if got != 0 else (f"data files of {size} bytes" if size > 6 * 2 * len(deep) else None)
    add("deep-nesting", hhp(opts, b"a.htm"), [["webhelp", "{in}", "-o", "{out}", "--quiet"]], small_data,
        {**normal, "t.hhc": deep, "t.hhk": deep})
    # A topic that cannot be written into source/ fails the build, naming it.
    add("topic-unwritable", hhp(opts, b"a.htm"), [["webhelp", "{in}", "-o", "{dir}/o", "--quiet"]],
        expecting(1, "not written: {dir}/o/source/a.htm"), {**normal, "o/source/a.htm": lambda p: p.mkdir(parents=True)})
    # Names a browser reads as fragment, query or escape, and a legacy code page's: copied under their names.
    marks = sitemap(b"<UL>" + b"".join(item(b"m", n) for n in (b"a#b.htm", b"a?b.htm", b"100%.htm", b"caf\xe9.htm")) + b"</UL>")
    add("marked-names", hhp(opts + b"Language=0x409\r\n", b""), [["webhelp", "{in}", "-o", "{out}", "--quiet"]],
        expecting(0, present=["source/a#b.htm", "source/a?b.htm", "source/100%.htm", "source/caf\u00e9.htm"]),
        {"a#b.htm": page, "a?b.htm": page, "100%.htm": page, "caf\udce9.htm": page, "t.hhc": marks, "t.hhk": marks,
         "b.htm": page})
    # A merged compiled help file that is missing or damaged fails a compiled-help build, naming it.
    main = (merged_chm / "main.chm").read_bytes()
    sub = (merged_chm / "sub.chm").read_bytes()
    for label, beside, why in (("missing", {"../sub.chm": sub}, "sub.chm is not found beside"),  # not the current folder's
                               ("cut", {"sub.chm": sub[:200]}, "sub.chm cannot be opened"),
                               ("folder", {"sub.chm": lambda p: p.mkdir()}, "sub.chm is not found beside"),
                               ("fifo", {"sub.chm": lambda p: os.mkfifo(p)}, "sub.chm is not found beside")):
        add(f"merged-chm-{label}", main, [["webhelp", "{in}", "-o", "{out}", "--quiet"]],
            expecting(1, why, "not written: {out}/source/merge/sub", absent=["source/merge/sub/subtopic.htm"]), beside,
            kind="chm", name="main.chm")
    # Unreadable libraries say why; a second library of a plain one is refused; an empty -o is a usage error.
    tlb = (ROOT / "testdata" / "typelib" / "pages.tlb").read_bytes()
    for label, beside, shown, why in (("missing", {}, "gone.tlb", "No such file or directory"),
                                      ("folder", {"gone.tlb": lambda p: p.mkdir()}, "gone.tlb", "a folder, not a regular file"),
                                      ("fifo", {"gone.tlb": lambda p: os.mkfifo(p)}, "gone.tlb", "a named pipe, not a regular file"),
                                      ("second-of-one", {}, "lib.tlb\\2", "is one type library, with no library 2 in it")):
        add(f"typelib-{label}", tlb, [["typelib", "{dir}/" + shown, "-o", "{out}"], ["typelib", "--dump", "{dir}/" + shown]],
            expecting(1, why), beside, kind="tlb", name="lib.tlb")
    add("typelib-empty-output", tlb, [["typelib", "{in}", "-o", ""]], expecting(2, "an empty FOLDER means the default"), {},
        kind="tlb", name="lib.tlb")
    return cases


# ---- inputs ------------------------------------------------------------------

def found(patterns, roots):
    files = []
    for root in roots:
        if root.is_dir():
            for pattern in patterns:
                files += [p for p in root.rglob(pattern) if p.is_file() and not p.is_symlink()]
    return sorted(set(files))


def read_encint(data, at):
    value = 0
    while at < len(data):
        byte = data[at]
        at += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            break
    return value, at


def stored_system_files(data):
    """(name, position in the file, length) of the section-0 "::DataSpace" files of a compiled help
    file: the LZX control data, reset table and span information that the decompressor trusts."""
    try:
        directory_at, = struct.unpack_from("<Q", data, 0x48)
        content_at, = struct.unpack_from("<Q", data, 0x58)
        chunk_size, = struct.unpack_from("<I", data, directory_at + 0x10)
        chunks, = struct.unpack_from("<I", data, directory_at + 0x2C)
    except struct.error:
        return []
    found = []
    for index in range(min(chunks, 100000)):
        chunk = data[directory_at + 0x54 + index * chunk_size:][:chunk_size]
        if len(chunk) < 0x14 or chunk[:4] != b"PMGL":
            continue
        free, = struct.unpack_from("<I", chunk, 4)
        at, end = 0x14, max(0x14, chunk_size - free)
        while at < end:
            size, at = read_encint(chunk, at)
            name = chunk[at:at + size]
            at += size
            section, at = read_encint(chunk, at)
            offset, at = read_encint(chunk, at)
            length, at = read_encint(chunk, at)
            if section == 0 and name.startswith(b"::DataSpace/") and length:
                found.append((name.decode("latin-1"), content_at + offset, length))
    return found


def compression_table_bombs(path, quick):
    """Fields of the LZX control data, reset table and span information at the ends of their range."""
    data = path.read_bytes()
    large = len(data) > LARGE
    cases = []
    for name, at, length in stored_system_files(data):
        if quick or at + length > len(data) or (large and not name.endswith(("ResetTable", "ControlData"))):
            continue
        label = name.rsplit("/", 1)[-1][:24]
        for field, make in field_bombs(path, len(data), range(at, at + min(length, 0x20 if large else 0x40), 4)):
            cases.append(Case("chm", f"{path.name}:{label}:{field}", path.name, make, commands=COMMANDS["chm"][3:]))
    return cases


def all_cases(rng, quick):
    testdata = ROOT / "testdata"
    cases = []
    for path in found(["*.chm"], [testdata / "chm", SAMPLES]):
        cases += generic("chm", path, rng, quick, header_fields=0x60 + 0x18 + 0x54)
        cases += compression_table_bombs(path, quick)
    for path in found(["*.docx"], [testdata / "word", SAMPLES]):
        cases += generic("docx", path, rng, quick)
    for path in found(["*.tlb", "*.dll"], [testdata / "typelib"]) + found(["*.tlb"], [SAMPLES]):
        cases += generic("tlb", path, rng, quick, header_fields=0x100)
    for path in found(["*.hhp"], [SAMPLES]):
        cases += generic("hhp", path, rng, True, with_folder=True)  # the project's own files stay beside it
    cases += built_chm_cases() + built_docx_cases() + built_hhp_cases() + built_generator_cases()
    return cases


# ---- running -----------------------------------------------------------------

def environment():
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:exitcode=86:hard_rss_limit_mb=1536:allocator_may_return_null=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:exitcode=87"
    env.pop("LUMORA_DEBUG", None)
    return env


def verdict(code, err, timed_out):
    if timed_out:
        return "hang"
    if code < 0:
        return f"signal {-code}"
    if any(mark in err for mark in SANITIZER_MARKS):
        return "sanitizer report"
    if code not in (0, 1):
        return f"exit {code}"
    if code == 1 and not err.strip():
        return "exit 1 without a reason"
    return None


def remove(path):
    """rm -rf: extracted trees may be deeper than Python's recursion allows."""
    subprocess.run(["rm", "-rf", "--", str(path)], check=False)


def run_case(case, lumora, timeout, keep):
    """Runs every command of the case; returns (runs, failures, the slowest run as (seconds, what))."""
    failures, runs, slowest = [], 0, (0.0, "")
    work = Path(tempfile.mkdtemp(prefix="lumora-hostile-"))
    try:
        folder = work / "in"
        path = case.materialise(folder)
        for template in case.commands:
            out = work / f"out{runs}"
            argv = [lumora] + [a.replace("{in}", str(path)).replace("{out}", str(out)).replace("{dir}", str(folder))
                               for a in template]
            runs += 1
            started = time.monotonic()
            try:
                done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                      env=environment(), timeout=timeout, cwd=work)
                err = done.stderr.decode("utf-8", "replace")
                problem = verdict(done.returncode, err, False)
                if case.expect and (problem is None or problem.startswith("exit")):
                    problem = case.expect(done.returncode, err, folder, out)
            except subprocess.TimeoutExpired as e:
                problem, err = verdict(0, "", True), (e.stderr or b"").decode("utf-8", "replace")
            seconds = time.monotonic() - started
            slowest = max(slowest, (seconds, f"{case.label}: lumora {' '.join(template)}"))
            if problem:
                failures.append((case.label, " ".join(template), problem, err[-3000:]))
            remove(out)
        if failures and keep:
            target = Path(keep) / "".join(c if c.isalnum() or c in "-._" else "_" for c in case.label)[:150]
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(folder, target, symlinks=True, ignore_dangling_symlinks=True,
                            ignore=lambda d, names: [n for n in names if (Path(d) / n).is_fifo()])
            with open(target / "FAILURES.txt", "w") as note:
                for label, command, problem, err in failures:
                    note.write(f"{command}: {problem}\n{err}\n\n")
    finally:
        remove(work)
    return runs, failures, slowest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lumora", default=str(ROOT / "build" / "asan" / "bin" / "lumora"))
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--quick", action="store_true", help="fewer mutations of each input")
    parser.add_argument("--keep", default=str(ROOT / "build" / "hostile-findings"), help="where failing cases are kept")
    parser.add_argument("--only", default="", help="run only cases whose label contains this text")
    args = parser.parse_args()
    if not Path(args.lumora).is_file():
        sys.exit(f"hostile_inputs: {args.lumora} not found; build the asan preset first")
    if not SAMPLES.is_dir():
        print(f"hostile_inputs: no samples in {SAMPLES} (scripts/fetch-samples.sh); testdata only", file=sys.stderr)
    cases = [c for c in all_cases(random.Random(args.seed), args.quick) if args.only in c.label]
    total_runs, all_failures, slow = 0, [], []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(run_case, case, args.lumora, args.timeout, args.keep) for case in cases]
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            runs, failures, slowest = future.result()
            total_runs += runs
            slow = sorted(slow + [slowest], reverse=True)[:5]
            for label, command, problem, err in failures:
                all_failures.append((label, command, problem))
                last = err.strip().splitlines()[-1] if err.strip() else ""
                print(f"FAIL {label}: lumora {command}: {problem}: {last[:200]}", flush=True)
            if done % 200 == 0:
                print(f"... {done}/{len(cases)} inputs, {total_runs} runs", file=sys.stderr, flush=True)
    kinds = {}
    for case in cases:
        kinds[case.kind] = kinds.get(case.kind, 0) + 1
    summary = ", ".join(f"{n} {k}" for k, n in sorted(kinds.items()))
    for seconds, what in slow:
        print(f"slow: {seconds:.1f} s {what}")
    print(f"{len(cases)} inputs ({summary}), {total_runs} command runs, {len(all_failures)} failed")
    return 1 if all_failures else 0


if __name__ == "__main__":
    sys.exit(main())
