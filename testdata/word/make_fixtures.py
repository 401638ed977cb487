#!/usr/bin/python3
"""Regenerates the small .docx fixtures of the Word engine's tests.

python-docx writes what it can; what it cannot (numbering definitions, notes,
fields, breaks Word rendered, section types) is written as raw WordprocessingML.
Run: testdata/word/make_fixtures.py   (needs Debian's python3-docx)
"""
import io
import os
import struct
import zipfile
import zlib

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK, WD_COLOR_INDEX
from docx.oxml.ns import qn
from docx.oxml import OxmlElement
from docx.shared import Pt, RGBColor

HERE = os.path.dirname(os.path.abspath(__file__))
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def fixed_zip(path, parts):
    """Writes parts with a fixed time stamp, so a rerun gives the same bytes."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)


def parts_of(document):
    buffer = io.BytesIO()
    document.save(buffer)
    with zipfile.ZipFile(buffer) as z:
        return {name: z.read(name) for name in z.namelist()}


def save(document, name, extra=None):
    parts = parts_of(document)
    parts.update(extra or {})
    fixed_zip(os.path.join(HERE, name), parts)


def hyperlink(paragraph, text, url=None, anchor=None):
    link = OxmlElement("w:hyperlink")
    if url:
        rid = paragraph.part.relate_to(url, REL + "/hyperlink", is_external=True)
        link.set(qn("r:id"), rid)
    if anchor:
        link.set(qn("w:anchor"), anchor)
    run = OxmlElement("w:r")
    t = OxmlElement("w:t")
    t.text = text
    run.append(t)
    link.append(run)
    paragraph._p.append(link)


def bookmark(paragraph, name):
    start = OxmlElement("w:bookmarkStart")
    start.set(qn("w:id"), "1")
    start.set(qn("w:name"), name)
    end = OxmlElement("w:bookmarkEnd")
    end.set(qn("w:id"), "1")
    paragraph._p.insert(1, start)
    paragraph._p.append(end)


def basic():
    d = docx.Document()
    d.add_heading("Introduction", level=1)
    p = d.add_paragraph("Plain ")
    p.add_run("bold").bold = True
    p.add_run(" ")
    p.add_run("italic").italic = True
    p.add_run(" ")
    p.add_run("under").underline = True
    p.add_run(" ")
    p.add_run("struck").font.strike = True
    p.add_run(" H")
    p.add_run("2").font.subscript = True
    p.add_run("O x")
    p.add_run("2").font.superscript = True
    p.add_run(" ")
    red = p.add_run("red")
    red.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
    p.add_run(" ")
    p.add_run("marked").font.highlight_color = WD_COLOR_INDEX.YELLOW
    p = d.add_paragraph("Line one")
    p.add_run().add_break()
    p.add_run("line two\tafter tab")
    d.add_heading("Details & <more>", level=2)
    p = d.add_paragraph("Centred")
    p.alignment = WD_ALIGN_PARAGRAPH.CENTER
    p = d.add_paragraph("Indented")
    p.paragraph_format.left_indent = Pt(36)
    p.paragraph_format.first_line_indent = Pt(-18)
    p = d.add_paragraph("See ")
    hyperlink(p, "the site", url="https://example.org/a?b=1&c=2")
    p.add_run(" and ")
    hyperlink(p, "the target", anchor="target")
    p.add_run(" or ")
    hyperlink(p, "a script", url="javascript:alert(1)")
    d.add_heading("Level three", level=3)
    p = d.add_paragraph("Target paragraph")
    bookmark(p, "target")
    d.add_paragraph("Before the break")
    d.add_paragraph().add_run().add_break(WD_BREAK.PAGE)
    d.add_paragraph("Second page")
    save(d, "basic.docx")


def tables():
    d = docx.Document()
    d.add_paragraph("Before")
    t = d.add_table(rows=3, cols=3)
    for r in range(3):
        for c in range(3):
            t.cell(r, c).text = f"r{r}c{c}"
    trPr = t.rows[0]._tr.get_or_add_trPr()
    trPr.append(OxmlElement("w:tblHeader"))  # a heading row
    t.cell(0, 0).merge(t.cell(0, 1))      # gridSpan 2
    t.cell(1, 2).merge(t.cell(2, 2))      # vMerge over two rows
    t.cell(1, 0).add_paragraph("second paragraph")
    inner = t.cell(2, 0).add_table(rows=1, cols=2)
    inner.cell(0, 0).text = "inner a"
    inner.cell(0, 1).text = "inner b"
    d.add_paragraph("After")
    save(d, "tables.docx")


# Heading numbering (one multi-level list tied to the heading styles), a simple
# numbered list that restarts, letters, Roman, ordinal text, Chinese counting,
# legal numbering and bullets.
NUMBERING = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {W}>
<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="multilevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:pStyle w:val="Heading1"/><w:lvlText w:val="%1."/></w:lvl>
 <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:pStyle w:val="Heading2"/><w:lvlText w:val="%1.%2"/></w:lvl>
 <w:lvl w:ilvl="2"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:pStyle w:val="Heading3"/><w:lvlText w:val="%1.%2.%3)"/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="1"><w:multiLevelType w:val="hybridMultilevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>
 <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%2)"/></w:lvl>
 <w:lvl w:ilvl="2"><w:start w:val="1"/><w:numFmt w:val="lowerRoman"/><w:lvlText w:val="%3."/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="2"><w:multiLevelType w:val="hybridMultilevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="\uf0b7"/></w:lvl>
 <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="o"/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="3"><w:multiLevelType w:val="singleLevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="4"/><w:numFmt w:val="upperRoman"/><w:lvlText w:val="%1."/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="4"><w:multiLevelType w:val="singleLevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="ordinalText"/><w:lvlText w:val="%1:"/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="5"><w:multiLevelType w:val="singleLevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="9"/><w:numFmt w:val="chineseCounting"/><w:lvlText w:val="%1\u3001"/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="6"><w:multiLevelType w:val="multilevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="upperRoman"/><w:lvlText w:val="%1."/></w:lvl>
 <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:isLgl/><w:lvlText w:val="%1.%2"/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="7"><w:multiLevelType w:val="singleLevel"/>
 <w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1)"/></w:lvl>
</w:abstractNum>
<w:abstractNum w:abstractNumId="8"><w:multiLevelType w:val="multilevel"/>
 <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>
 <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1.%2"/></w:lvl>
</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>
<w:num w:numId="3"><w:abstractNumId w:val="1"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>
<w:num w:numId="4"><w:abstractNumId w:val="2"/></w:num>
<w:num w:numId="5"><w:abstractNumId w:val="3"/></w:num>
<w:num w:numId="6"><w:abstractNumId w:val="4"/></w:num>
<w:num w:numId="7"><w:abstractNumId w:val="5"/></w:num>
<w:num w:numId="8"><w:abstractNumId w:val="6"/></w:num>
<w:num w:numId="9"><w:abstractNumId w:val="7"/></w:num>
<w:num w:numId="10"><w:abstractNumId w:val="8"/></w:num>
<w:num w:numId="11"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride><w:lvlOverride w:ilvl="1"><w:startOverride w:val="1"/></w:lvlOverride><w:lvlOverride w:ilvl="2"><w:startOverride w:val="1"/></w:lvlOverride></w:num>
</w:numbering>"""


def numbered(d, text, num_id, level=0, style=None):
    p = d.add_paragraph(text, style=style)
    if num_id is not None:
        pPr = p._p.get_or_add_pPr()
        numPr = OxmlElement("w:numPr")
        ilvl = OxmlElement("w:ilvl")
        ilvl.set(qn("w:val"), str(level))
        num = OxmlElement("w:numId")
        num.set(qn("w:val"), str(num_id))
        numPr.append(ilvl)
        numPr.append(num)
        pPr.append(numPr)
    return p


def link_heading_styles(d):
    """Ties Heading 1-3 to list 1, as Word's heading numbering does (style-level numPr without ilvl)."""
    for name in ("Heading 1", "Heading 2", "Heading 3"):
        pPr = d.styles[name].element.get_or_add_pPr()
        numPr = OxmlElement("w:numPr")
        num = OxmlElement("w:numId")
        num.set(qn("w:val"), "1")
        numPr.append(num)
        pPr.insert(0, numPr)


def numbering():
    d = docx.Document()
    link_heading_styles(d)
    d.add_heading("Scope", level=1)            # 1.
    d.add_paragraph("Body text")
    numbered(d, "first step", 2)               # 1.
    numbered(d, "sub step", 2, 1)              # a)
    numbered(d, "sub sub", 2, 2)               # i.
    numbered(d, "second sub", 2, 1)            # b)
    numbered(d, "second step", 2)              # 2.
    numbered(d, "bullet", 4)
    numbered(d, "inner bullet", 4, 1)
    d.add_heading("Terms", level=2)            # 1.1
    d.add_heading("Details", level=3)          # 1.1.a)
    d.add_heading("More", level=3)             # 1.1.b)
    d.add_heading("Usage", level=1)            # 2.
    d.add_heading("Setup", level=2)            # 2.1
    d.add_heading("Skipped", level=1)          # 3.
    d.add_heading("Deeper", level=3)           # 3.0.a) : level 2 not counted since 3.
    numbered(d, "restarted", 3)                # 1.
    numbered(d, "continued", 3)                # 2.
    numbered(d, "roman", 5)                    # IV.
    numbered(d, "roman next", 5)               # V.
    numbered(d, "ordinal", 6)                  # First:
    numbered(d, "ordinal next", 6)             # Second:
    numbered(d, "counting", 7)                 # 九、
    numbered(d, "counting next", 7)            # 十、
    numbered(d, "counting more", 7)            # 十一、
    numbered(d, "legal top", 8)                # I.
    numbered(d, "legal sub", 8, 1)             # 1.1
    numbered(d, "no start value", 9)           # 0) : w:start left out means 0
    numbered(d, "restarted third", 3)          # 3.
    numbered(d, "first list again", 2)         # 4. : lists of one abstract list share its counters
    numbered(d, "sub without top", 10, 1)      # 1.1 : a level never counted shows its start
    numbered(d, "restarted deep", 11, 2)       # 1.1.a) : the heading list restarted at level 3;
                                               # its levels 1 and 2 show their start values
    save(d, "numbering.docx", {"word/numbering.xml": NUMBERING.encode("utf-8")})
    add_relationship(os.path.join(HERE, "numbering.docx"), "numbering", "numbering.xml",
                     "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml")


def add_relationship(path, kind, target, content_type):
    with zipfile.ZipFile(path) as z:
        parts = {name: z.read(name) for name in z.namelist()}
    rels = parts["word/_rels/document.xml.rels"].decode()
    if target not in rels:
        rels = rels.replace("</Relationships>",
                            f'<Relationship Id="rIdX{kind}" Type="{REL}/{kind}" Target="{target}"/></Relationships>')
    parts["word/_rels/document.xml.rels"] = rels.encode()
    types = parts["[Content_Types].xml"].decode()
    if f'PartName="/word/{target}"' not in types:
        types = types.replace("</Types>", f'<Override PartName="/word/{target}" ContentType="{content_type}"/></Types>')
    parts["[Content_Types].xml"] = types.encode()
    fixed_zip(path, parts)


def png(width, height, rgb):
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def raw_package(path, body, extra_parts=None, rels="", content_types=""):
    """A minimal package around a raw w:body."""
    document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W} {R} '
                'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
                'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
                'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
                'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
                'xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math" '
                'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" xmlns:v="urn:schemas-microsoft-com:vml">'
                f'<w:body>{body}</w:body></w:document>')
    parts = {
        "[Content_Types].xml": ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                                '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                                '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
                                '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                                f'{content_types}</Types>'),
        "_rels/.rels": (f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                        f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="word/document.xml"/></Relationships>'),
        "word/document.xml": document,
        "word/_rels/document.xml.rels": ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                         f'{rels}</Relationships>'),
    }
    parts.update(extra_parts or {})
    fixed_zip(path, {k: v.encode("utf-8") if isinstance(v, str) else v for k, v in parts.items()})


def p(text="", ppr="", runs=None):
    inner = runs if runs is not None else (f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>' if text else "")
    return f"<w:p>{'<w:pPr>' + ppr + '</w:pPr>' if ppr else ''}{inner}</w:p>"


def pages():
    # Page starts: explicit break (2), page-break-before (3), a next-page section
    # break (4), a continuous section break (none), a break Word rendered (5), and a
    # rendered break right after an explicit one that must not count twice.
    body = (p("one") +
            p(runs='<w:r><w:t>two a</w:t><w:br w:type="page"/><w:t>two b</w:t></w:r>') +
            p("three", '<w:pageBreakBefore/>') +
            p("end of section one", '<w:sectPr><w:type w:val="nextPage"/></w:sectPr>') +
            p("four") +
            p("end of section two", '<w:sectPr><w:type w:val="nextPage"/></w:sectPr>') +
            p("still four") +
            p(runs='<w:r><w:lastRenderedPageBreak/><w:t>five</w:t></w:r>') +
            p(runs='<w:r><w:t>five b</w:t><w:br w:type="page"/></w:r>') +
            p(runs='<w:r><w:lastRenderedPageBreak/><w:t>six</w:t></w:r>') +
            '<w:sectPr><w:type w:val="continuous"/></w:sectPr>')
    raw_package(os.path.join(HERE, "pages.docx"), body)


def saved_page_count():
    # Forty paragraphs of even length, one rendered break before the eleventh, and
    # the four pages Word counted when it saved.
    body = "".join(p(runs=('<w:r><w:lastRenderedPageBreak/>' if i == 10 else '<w:r>') + f'<w:t>Paragraph {i:02d} of the long document.</w:t></w:r>')
                   for i in range(40))
    app = ('<?xml version="1.0" encoding="UTF-8"?><Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
           '<Pages>4</Pages></Properties>')
    raw_package(os.path.join(HERE, "long.docx"), body, {"docProps/app.xml": app})


def notes_and_pictures():
    footnotes = (f'<?xml version="1.0" encoding="UTF-8"?><w:footnotes {W} {R}>'
                 '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
                 '<w:footnote w:id="1"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> A footnote with </w:t></w:r>'
                 '<w:hyperlink r:id="rIdF1"><w:r><w:t>a link</w:t></w:r></w:hyperlink></w:p></w:footnote>'
                 '<w:footnote w:id="2"><w:p><w:r><w:t>Second note</w:t></w:r></w:p></w:footnote></w:footnotes>')
    endnotes = (f'<?xml version="1.0" encoding="UTF-8"?><w:endnotes {W} {R}>'
                '<w:endnote w:id="1"><w:p><w:r><w:t>The endnote</w:t></w:r></w:p></w:endnote></w:endnotes>')
    drawing = ('<w:r><w:drawing><wp:inline><wp:extent cx="952500" cy="476250"/><wp:docPr id="1" name="Picture 1" descr="A red &amp; square"/>'
               '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
               '<pic:nvPicPr><pic:cNvPr id="0" name="red.png" descr="A red &amp; square"/><pic:cNvPicPr/></pic:nvPicPr>'
               '<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
               '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="952500" cy="476250"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>'
               '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>')
    body = (p("Notes and pictures", '<w:outlineLvl w:val="0"/>') +
            p(runs='<w:r><w:t>Cited</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r>'
                   '<w:r><w:t xml:space="preserve"> twice</w:t></w:r><w:r><w:footnoteReference w:id="2"/></w:r>'
                   '<w:r><w:t xml:space="preserve"> and at the end</w:t></w:r><w:r><w:endnoteReference w:id="1"/></w:r>') +
            p(runs='<w:r><w:t xml:space="preserve">Picture: </w:t></w:r>' + drawing) +
            p(runs='<w:r><w:t xml:space="preserve">Page </w:t></w:r><w:fldSimple w:instr=" PAGE "><w:r><w:t>7</w:t></w:r></w:fldSimple>'
                   '<w:r><w:t xml:space="preserve">, </w:t></w:r>'
                   '<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> HYPERLINK "https://example.com/field" </w:instrText></w:r>'
                   '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>field link</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>') +
            p(runs='<w:r><w:t>Deleted: </w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:ins><w:r><w:t>kept</w:t></w:r></w:ins>') +
            p(runs='<w:r><w:t xml:space="preserve">Math: </w:t></w:r><m:oMath><m:sSup><m:e><m:r><m:t>x</m:t></m:r></m:e>'
                   '<m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup><m:r><m:t>+</m:t></m:r><m:sSub><m:e><m:r><m:t>a</m:t></m:r></m:e>'
                   '<m:sub><m:r><m:t>i</m:t></m:r></m:sub></m:sSub></m:oMath>') +
            p(runs='<w:r><w:t xml:space="preserve">Anchor </w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor>'
                   '<wp:extent cx="100" cy="100"/><wp:docPr id="2" name="Text Box 2"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
                   '<wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>Boxed text</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>'
                   '</a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>'
                   '<w:p><w:r><w:t>Boxed text</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>'
                   '<w:r><w:t xml:space="preserve"> after</w:t></w:r>'))
    rels = (f'<Relationship Id="rIdImg" Type="{REL}/image" Target="media/red.png"/>'
            f'<Relationship Id="rIdFn" Type="{REL}/footnotes" Target="footnotes.xml"/>'
            f'<Relationship Id="rIdEn" Type="{REL}/endnotes" Target="endnotes.xml"/>')
    foot_rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 f'<Relationship Id="rIdF1" Type="{REL}/hyperlink" Target="https://example.net/" TargetMode="External"/></Relationships>')
    raw_package(os.path.join(HERE, "notes.docx"), body,
                {"word/footnotes.xml": footnotes, "word/endnotes.xml": endnotes, "word/media/red.png": png(20, 10, (200, 0, 0)),
                 "word/_rels/footnotes.xml.rels": foot_rels}, rels)


def bad_inputs():
    good = open(os.path.join(HERE, "pages.docx"), "rb").read()
    open(os.path.join(HERE, "damaged.docx"), "wb").write(good[: len(good) // 2])
    fixed_zip(os.path.join(HERE, "missing-part.docx"), {"[Content_Types].xml": b"<Types/>", "_rels/.rels": b"<Relationships/>"})
    raw_package(os.path.join(HERE, "malformed.docx"), "<w:p><w:r><w:t>unclosed</w:r></w:p>")
    # The start of a compound file, as Office writes a password-protected .docx.
    header = bytearray(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\x00" * 504)
    entry = "EncryptedPackage".encode("utf-16-le")
    open(os.path.join(HERE, "encrypted.docx"), "wb").write(bytes(header) + entry + b"\x00" * (512 - len(entry)))


def symbols():
    """w:sym characters: Symbol and Wingdings codes, one only its font draws, plain Unicode."""
    d = docx.Document()
    p = d.add_paragraph("Symbols ")
    for font, char in (("Symbol", "F061"), ("Symbol", "F0B3"), ("Wingdings", "F0E0"), ("Wingdings 2", "F080"), ("Arial", "2014")):
        sym = OxmlElement("w:sym")
        sym.set(qn("w:font"), font)
        sym.set(qn("w:char"), char)
        p.add_run()._r.append(sym)
    save(d, "symbols.docx")


def heading(d, text, level, num_id=None, ilvl=None):
    """A heading; with num_id the paragraph carries that list (num_id 0: no number)."""
    h = d.add_heading(text, level=level)
    if num_id is not None:
        pPr = h._p.get_or_add_pPr()
        numPr = OxmlElement("w:numPr")
        if ilvl is not None:
            lvl = OxmlElement("w:ilvl")
            lvl.set(qn("w:val"), str(ilvl))
            numPr.append(lvl)
        num = OxmlElement("w:numId")
        num.set(qn("w:val"), str(num_id))
        numPr.append(num)
        pPr.insert(0, numPr)
    return h


def outline():
    """Headings for the import's outline split: a cover, the nestings 1, 2, 2, 3, 1 and
    1, 3, 2, an unnumbered heading right before a numbered one, a heading of a page break only."""
    d = docx.Document()
    link_heading_styles(d)
    d.add_paragraph("Cover page text")
    heading(d, "Intro", 1)                     # 1.
    d.add_paragraph("Intro body")
    heading(d, "Alpha", 2)                     # 1.1
    d.add_paragraph("Alpha body")
    heading(d, "Beta", 2)                      # 1.2
    d.add_paragraph("Beta body")
    heading(d, "Gamma", 3)                     # 1.2.a)
    d.add_paragraph("Gamma body")
    heading(d, "Unnumbered", 1, num_id=0)      # no number: in no topic of its own
    heading(d, "Closing", 1)                   # 2.
    d.add_paragraph("Closing body")
    heading(d, "Jump", 1)                      # 3.
    heading(d, "Deep", 3)                      # 3.0.a)
    d.add_paragraph("Deep body")
    heading(d, "Back", 2)                      # 3.1
    d.add_paragraph("Back body")
    heading(d, "", 1).add_run().add_break(WD_BREAK.PAGE)  # a number, no text: not a topic
    d.add_paragraph("After the empty heading")
    save(d, "outline.docx", {"word/numbering.xml": NUMBERING.encode("utf-8")})
    add_relationship(os.path.join(HERE, "outline.docx"), "numbering", "numbering.xml",
                     "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml")


def unnumbered():
    """Heading 1 and Heading 2 without numbering, as most documents are written: a
    manual line break and a tab in headings, the same text twice, a heading of no
    ASCII letter, an empty heading; a title property."""
    d = docx.Document()
    d.core_properties.title = "A Guide \u00e0 la carte"
    d.add_paragraph("Before any heading")
    d.add_heading("Getting started", level=1)
    d.add_paragraph("Start body")
    h = d.add_heading("Install", level=2)
    h.add_run().add_break()
    h.add_run("and\tset up")
    d.add_paragraph("Install body")
    d.add_heading("Getting started", level=1)
    d.add_paragraph("Again body")
    d.add_heading("\u6982\u8981", level=1)
    d.add_paragraph("Summary body")
    d.add_heading("", level=1)
    d.add_paragraph("After the empty heading")
    save(d, "unnumbered.docx")


def multilevel(abstract_id, levels):
    lvls = "".join(f'<w:lvl w:ilvl="{i}"><w:start w:val="{start}"/><w:numFmt w:val="{fmt}"/><w:lvlText w:val="{text}"/></w:lvl>'
                   for i, (fmt, text, start) in enumerate(levels))
    return f'<w:abstractNum w:abstractNumId="{abstract_id}"><w:multiLevelType w:val="multilevel"/>{lvls}</w:abstractNum>'


LIST_NUMBERS = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:numbering {W}>' +
                multilevel(0, [("decimal", "%1.", 1), ("decimal", "%1.%2.", 1)]) +
                multilevel(1, [("decimal", ".%1", 3)]) +
                multilevel(2, [("decimal", "...", 1)]) +
                multilevel(3, [("upperRoman", "%1.", 1), ("decimal", "%2.", 1)]) +
                multilevel(4, [("decimal", "%1/%2", 1), ("decimal", "%1\\%2", 1)]) +
                multilevel(5, [("chineseCounting", "%1\u3001", 1)]) +
                "".join(f'<w:num w:numId="{n + 1}"><w:abstractNumId w:val="{n}"/></w:num>' for n in range(6)) +
                "</w:numbering>")


def list_numbers():
    """List numbers that file names are made of: 1.2., .3, "...", Roman chapters whose
    sections both count from 1., separators, an ideographic comma."""
    d = docx.Document()
    heading(d, "One", 1, 1, 0)                 # 1.
    heading(d, "One one", 2, 1, 1)             # 1.1.
    heading(d, "One two", 2, 1, 1)             # 1.2.
    heading(d, "Dotted", 1, 2, 0)              # .3
    heading(d, "Dots", 1, 3, 0)                # ...
    heading(d, "Chapter", 1, 4, 0)             # I.
    heading(d, "Section", 2, 4, 1)             # 1.
    heading(d, "Chapter two", 1, 4, 0)         # II.
    heading(d, "Section again", 2, 4, 1)       # 1.
    heading(d, "Slash", 1, 5, 0)               # 1/1? level 0 text %1/%2
    heading(d, "Backslash", 2, 5, 1)           # 1\\1
    heading(d, "Counting", 1, 6, 0)            # 一、
    for h in d.paragraphs:
        h.add_run(" text")
    save(d, "listnumbers.docx", {"word/numbering.xml": LIST_NUMBERS.encode("utf-8")})
    add_relationship(os.path.join(HERE, "listnumbers.docx"), "numbering", "numbering.xml",
                     "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml")


def long_numbers():
    """List numbers too long for a file name: a 300-character level text, twice, and
    lower-letter numbering at 32,767 (1,261 letters)."""
    numbering = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:numbering {W}>' +
                 multilevel(0, [("decimal", "x" * 300 + "%1.", 1)]) +
                 multilevel(1, [("lowerLetter", "%1.", 32767)]) +
                 '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>'
                 "</w:numbering>")
    d = docx.Document()
    link_heading_styles(d)
    for text, num_id in (("Long one", 1), ("Long two", 1), ("Letters", 2), ("Letters again", 2)):
        heading(d, text, 1, num_id, 0)
        d.add_paragraph(text + " body")
    save(d, "longnumbers.docx", {"word/numbering.xml": numbering.encode("utf-8")})
    add_relationship(os.path.join(HERE, "longnumbers.docx"), "numbering", "numbering.xml",
                     "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml")


def escaped_picture():
    """A picture whose relationship target is percent-encoded: media/my%20pic.png names "my pic.png"."""
    drawing = ('<w:r><w:drawing><wp:inline><wp:extent cx="952500" cy="476250"/><wp:docPr id="1" name="Picture 1" descr="blue"/>'
               '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
               '<pic:nvPicPr><pic:cNvPr id="0" name="my pic.png"/><pic:cNvPicPr/></pic:nvPicPr>'
               '<pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic>'
               '</wp:inline></w:drawing></w:r>')
    rels = f'<Relationship Id="rIdImg" Type="{REL}/image" Target="media/my%20pic.png"/>'
    raw_package(os.path.join(HERE, "escaped-picture.docx"), p(runs='<w:r><w:t xml:space="preserve">Picture: </w:t></w:r>' + drawing),
                {"word/media/my pic.png": png(8, 8, (0, 0, 200))}, rels)


if __name__ == "__main__":
    basic()
    tables()
    numbering()
    pages()
    saved_page_count()
    notes_and_pictures()
    symbols()
    outline()
    unnumbered()
    list_numbers()
    long_numbers()
    escaped_picture()
    bad_inputs()
