#!/usr/bin/python3
"""A Word document to WebHelp in one command, against pandoc making one HTML page of it.

Side by side in one run, interleaved: `lumora webhelp PreviSat_en.docx` (the import at
outline level 2, its project, the WebHelp with contents, index and full-text search) and
`pandoc -f docx -t html` of the same manual; median and best wall time, peak resident
memory. Then outline splits of generated documents of 2,500 to 20,000 headings, where
the time must grow with the headings, not faster.

  bench/word/webhelp_bench.py [--lumora build/release/bin/lumora] [--runs N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_html import MANUAL, ROOT, SAMPLES, timed  # noqa: E402

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def headings_document(path, count):
    """`count` short headings at levels 1, 2, 3 in turn, nothing else: every paragraph starts a topic."""
    body = "".join(f'<w:p><w:pPr><w:pStyle w:val="Heading{1 + i % 3}"/></w:pPr><w:r><w:t>H{i}</w:t></w:r></w:p>'
                   for i in range(count))
    styles = "".join(f'<w:style w:type="paragraph" w:styleId="Heading{k}"><w:name w:val="heading {k}"/>'
                     f'<w:pPr><w:outlineLvl w:val="{k - 1}"/></w:pPr></w:style>' for k in range(1, 10))
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
        '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>',
        "_rels/.rels": f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="word/document.xml"/></Relationships>',
        "word/_rels/document.xml.rels": f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{rel}/styles" Target="styles.xml"/></Relationships>',
        "word/document.xml": f'<?xml version="1.0"?><w:document {W}><w:body>{body}</w:body></w:document>',
        "word/styles.xml": f'<?xml version="1.0"?><w:styles {W}>{styles}</w:styles>',
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def interleaved(commands, runs, work, out):
    results = {}
    for _ in range(runs):  # interleaved, so a busy moment of the machine hits every tool alike
        for name, command in commands.items():
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            results.setdefault(name, []).append(timed(command, work))
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lumora", default=os.path.join(ROOT, "build", "release", "bin", "lumora"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    manual = os.path.join(SAMPLES, *MANUAL)
    if not os.path.exists(manual):
        sys.exit(f"{manual} is missing: run scripts/fetch-samples.sh")
    if not shutil.which("pandoc"):
        sys.exit("pandoc is missing: scripts/setup-deps.sh --bench installs it")
    with tempfile.TemporaryDirectory(prefix="lumora-word-webhelp-") as work:
        document = os.path.join(work, os.path.basename(manual))
        shutil.copy(manual, document)
        out = os.path.join(work, "out")
        commands = {
            "lumora webhelp (outline level 2, contents, index, search)":
                [args.lumora, "webhelp", document, "--level", "2", "-o", out, "--quiet"],
            "pandoc -f docx -t html": ["pandoc", "-f", "docx", "-t", "html", "-o", os.path.join(out, "pandoc.html"), document],
        }
        results = interleaved(commands, args.runs, work, out)
        print(f"| {os.path.basename(manual)} ({os.path.getsize(manual) // 1024} KB), {args.runs} runs each |"
              " median s | min s | peak MB |")
        print("|---|---|---|---|")
        for name, runs in results.items():
            times = [t for t, _ in runs]
            print(f"| {name} | {statistics.median(times):.3f} | {min(times):.3f} | {max(p for _, p in runs):.0f} |")
        medians = [statistics.median(t for t, _ in runs) for runs in results.values()]
        print(f"\nWhole WebHelp against pandoc's one page: {medians[1] / medians[0]:.1f}x faster")

        print("\n| headings (outline level 9) | import-doc s | webhelp s | webhelp peak MB | pandoc -t html s |")
        print("|---|---|---|---|---|")
        for count in (2500, 5000, 10000, 20000):
            generated = os.path.join(work, f"headings{count}.docx")
            headings_document(generated, count)
            commands = {
                "import": [args.lumora, "import-doc", generated, "--level", "9", "-o", out],
                "webhelp": [args.lumora, "webhelp", generated, "--level", "9", "-o", out, "--quiet"],
                "pandoc": ["pandoc", "-f", "docx", "-t", "html", "-o", os.path.join(out, "pandoc.html"), generated],
            }
            r = interleaved(commands, 1, work, out)
            print(f"| {count} | {r['import'][0][0]:.2f} | {r['webhelp'][0][0]:.2f} | {r['webhelp'][0][1]:.0f} |"
                  f" {r['pandoc'][0][0]:.2f} |")
            subprocess.run(["rm", "-f", generated])


if __name__ == "__main__":
    main()
