#!/usr/bin/python3
"""What the HTML of a Word document keeps: lumora's engine, pandoc -t html and mammoth.

Runs the three converters on the same documents in one run and checks each output
for the features of the fixtures (testdata/word) and for the words of the Debian
samples, then prints Markdown tables (see FEATURES.md). The last table times the
Word import (`lumora import-doc` in its three modes) against `pandoc -f docx -t html`
and mammoth converting the same manual to one file: median wall time and peak memory.

  bench/word/compare_html.py [--lumora build/release/bin/lumora] [--mammoth PATH] [--import-only] [--runs N]

mammoth comes from npm and pandoc from Debian: scripts/setup-deps.sh --bench installs both.
"""
import argparse
import glob
import html
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(ROOT, "testdata", "word")
SAMPLES = os.environ.get("LUMORA_SAMPLES", os.path.expanduser("~/.cache/lumora-samples"))

# Feature: (fixture, test on the HTML, test on the files written beside it)
FEATURES = [
    ("Headings by level", "basic", lambda h, f: bool(re.search(r"<h1[^>]*>\s*(<[^>]+>)*Introduction", h)) and "<h3" in h),
    ("Heading numbers (1.1, 1.1.a))", "numbering", lambda h, f: "1.1.a)" in h and re.search(r"2\.1\s*(</span>)?\s*Setup", h) is not None),
    ("Bold, italic", "basic", lambda h, f: re.search(r"<(strong|b)>bold", h) and re.search(r"<(em|i)>italic", h)),
    ("Underline", "basic", lambda h, f: re.search(r"<u>under|class=\"underline\">under|text-decoration:\s*underline[^>]*>under", h) is not None),
    ("Strike-through", "basic", lambda h, f: re.search(r"<(s|del|strike)>struck", h) is not None),
    ("Sub- and superscript", "basic", lambda h, f: "<sub>2</sub>" in h and "<sup>2</sup>" in h),
    ("Colour", "basic", lambda h, f: re.search(r"color:\s*#?C00000[^>]*>red", h, re.I) is not None),
    ("Highlight", "basic", lambda h, f: re.search(r"<mark>marked|background(-color)?:\s*yellow[^>]*>marked|class=\"mark\">marked", h) is not None),
    ("Alignment", "basic", lambda h, f: re.search(r"text-align:\s*center[^>]*>\s*Centred", h) is not None),
    ("Indentation", "basic", lambda h, f: re.search(r"(margin-left|padding-left|text-indent)[^>]*>\s*Indented", h) is not None),
    ("Line break", "basic", lambda h, f: re.search(r"Line one\s*<br", h) is not None),
    ("External link", "basic", lambda h, f: 'href="https://example.org/a?b=1&amp;c=2"' in h),
    ("Link to a bookmark", "basic", lambda h, f: 'href="#target"' in h and re.search(r'id="target"', h) is not None),
    ("javascript: link dropped", "basic", lambda h, f: "javascript:" not in h),
    ("List numbers as Word shows them", "numbering", lambda h, f: "a)" in h and "IV." in h and "First:" in h and "十一、" in h),
    ("Nested lists", "numbering", lambda h, f: re.search(r"<li>[^<]*(<[^>]+>[^<]*)*first step\s*<ol", h) is not None or
     re.search(r"first step[^<]*<(ol|ul)", h) is not None),
    ("Table cells spanning columns", "tables", lambda h, f: 'colspan="2"' in h),
    ("Table cells spanning rows", "tables", lambda h, f: 'rowspan="2"' in h),
    ("Nested table", "tables", lambda h, f: h.count("<table") >= 2),
    ("Table heading rows", "tables", lambda h, f: "<th" in h),
    ("Math sub- and superscripts", "notes", lambda h, f: re.search(r"x\s*<sup>\s*2", h) is not None or "<msup>" in h),
    ("Picture written beside the page", "notes", lambda h, f: any(n.endswith(".png") for n in f) or "data:image/png" in h),
    ("Picture alternative text", "notes", lambda h, f: 'alt="A red &amp; square"' in h),
    ("Footnotes at the end", "notes", lambda h, f: "Second note" in h and h.find("Second note") > h.find("Deleted")),
    ("Endnotes", "notes", lambda h, f: "The endnote" in h),
    ("Field results", "notes", lambda h, f: "Page 7" in h and "field link" in h),
    ("Deleted revisions left out", "notes", lambda h, f: "gone" not in h and "kept" in h),
]


def run_lumora(exe, docx, out):
    page = os.path.join(out, "page.htm")
    subprocess.run([exe, "docx", docx, "--save-html", page], check=True, capture_output=True)
    return page


def run_pandoc(docx, out):
    page = os.path.join(out, "page.htm")
    subprocess.run(["pandoc", "-s", "-t", "html", "--extract-media", os.path.join(out, "media"), "-o", page, docx],
                   check=True, capture_output=True)
    return page


def run_mammoth(exe, docx, out):
    page = os.path.join(out, "page.htm")
    # Pictures to files beside the page, as the other two do.
    subprocess.run([exe, docx, "--output-dir", out], check=True, capture_output=True)
    produced = [p for p in glob.glob(os.path.join(out, "*.html"))]
    shutil.move(produced[0], page)
    return page


def convert(tool, docx, work):
    out = tempfile.mkdtemp(dir=work)
    started = time.perf_counter()
    try:
        page = tool(docx, out)
    except (subprocess.CalledProcessError, IndexError, OSError) as e:
        return None, [], time.perf_counter() - started, str(e)
    elapsed = time.perf_counter() - started
    with open(page, encoding="utf-8", errors="replace") as f:
        text = f.read()
    files = [os.path.relpath(p, out) for p in glob.glob(os.path.join(out, "**", "*"), recursive=True) if os.path.isfile(p)]
    return text, files, elapsed, None


# A note's reference mark (lumora's and mammoth's <sup><a>1</a></sup>, pandoc's <a><sup>1</sup></a>)
# is no word of the paragraph: without this, "horizon<sup>1</sup>." hides the word "horizon.".
NOTE_REFERENCE = r"<sup[^>]*>\s*<a [^>]*>[^<]*</a>\s*</sup>|<a [^>]*footnote-ref[^>]*>\s*<sup>[^<]*</sup>\s*</a>"


def words_kept(source_words, page):
    inline = r"</?(a|b|i|strong|em|u|s|sub|sup|span|mark)\b[^>]*>"
    visible = html.unescape(re.sub(r"<[^>]+>", " ", re.sub(inline, "", re.sub(NOTE_REFERENCE, "", page))))
    at, kept = 0, 0
    for word in source_words:
        found = visible.find(word, at)
        if found >= 0:
            kept += 1
            at = found + len(word)
    return kept


def large_document(path, sections=400):
    """A long report: numbered-style headings, body text with formatting, a table every section."""
    import docx  # python3-docx
    d = docx.Document()
    for s in range(sections):
        d.add_heading(f"Section {s + 1}", level=1 + s % 3)
        for i in range(8):
            p = d.add_paragraph(f"Paragraph {i} of section {s + 1} with ")
            p.add_run("bold").bold = True
            p.add_run(" and ")
            p.add_run("italic").italic = True
            p.add_run(" words, long enough to wrap across a line or two in a browser window.")
        t = d.add_table(rows=3, cols=3)
        for r in range(3):
            for c in range(3):
                t.cell(r, c).text = f"{s}.{r}.{c}"
    d.save(path)


# A Word-made manual of 47 pages: 1,798 paragraphs, chapters numbered I., II. ... whose
# sections each count from 1., tables and 34 pictures.
MANUAL = ("previsat", "usr/share/Astropedia/PreviSat/doc/PreviSat_en.docx")


def timed(command, cwd):
    """Wall time in seconds and peak resident memory in MB of one run. The peak comes from
    GNU time, whose small process starts the tool: a child forked from this script would
    count the script's own pages until it runs the tool."""
    report = os.path.join(cwd, "peak.txt")
    started = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - started
    if done.returncode != 0:
        raise RuntimeError(f"{command[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace').strip()}")
    with open(report) as f:
        return elapsed, int(f.read().split()[-1]) / 1024


def import_benchmark(args, work):
    manual = os.path.join(SAMPLES, *MANUAL)
    if not os.path.exists(manual):
        subprocess.run([os.path.join(ROOT, "scripts", "fetch-debian-sample.sh"), MANUAL[0]], capture_output=True)
    if not os.path.exists(manual):
        print(f"\nimport benchmark skipped: {MANUAL[0]} cannot be fetched")
        return
    out = os.path.join(work, "import")
    commands = {
        "lumora import-doc --mode outline --level 2": [args.lumora, "import-doc", manual, "--mode", "outline", "--level", "2", "-o", out],
        "lumora import-doc --mode outline --level 1": [args.lumora, "import-doc", manual, "--mode", "outline", "--level", "1", "-o", out],
        "lumora import-doc --mode page": [args.lumora, "import-doc", manual, "--mode", "page", "-o", out],
        "lumora import-doc --mode continuous": [args.lumora, "import-doc", manual, "--mode", "continuous", "-o", out],
        "pandoc -f docx -t html": ["pandoc", "-f", "docx", "-t", "html", "-o", os.path.join(out, "pandoc.html"), manual],
    }
    if args.mammoth:
        commands["mammoth"] = [args.mammoth, manual, os.path.join(out, "mammoth.html")]
    results = {}
    for run in range(args.runs):  # interleaved, so a busy moment of the machine hits every tool alike
        for name, command in commands.items():
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            elapsed, peak = timed(command, work)
            results.setdefault(name, []).append((elapsed, peak))
            if run == 0:
                results[name + " files"] = sum(len(files) for _, _, files in os.walk(out))
    print()
    print(f"| {os.path.basename(manual)} ({os.path.getsize(manual) // 1024} KB, 47 pages), {args.runs} runs each |"
          " median s | min s | peak MB | files written |")
    print("|---|---|---|---|---|")
    for name in commands:
        times = [t for t, _ in results[name]]
        print(f"| {name} | {statistics.median(times):.3f} | {min(times):.3f} | {max(p for _, p in results[name]):.0f} |"
              f" {results[name + ' files']} |")
    outline = statistics.median(t for t, _ in results["lumora import-doc --mode outline --level 2"])
    for other in ("pandoc -f docx -t html", "mammoth"):
        if other in results:
            print(f"\nOutline split (level 2) against {other}: {statistics.median(t for t, _ in results[other]) / outline:.1f}x faster")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lumora", default=os.path.join(ROOT, "build", "release", "bin", "lumora"))
    parser.add_argument("--mammoth", default=shutil.which("mammoth") or
                        next(iter(glob.glob(os.path.expanduser("~/.cache/lumora-npm/node_modules/.bin/mammoth"))), ""))
    parser.add_argument("--import-only", action="store_true", help="only the import benchmark")
    parser.add_argument("--runs", type=int, default=7, help="runs of each tool in the import benchmark")
    args = parser.parse_args()
    if args.import_only:
        work = tempfile.mkdtemp(prefix="lumora-import-bench-")
        try:
            import_benchmark(args, work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return 0
    tools = {"lumora": lambda d, o: run_lumora(args.lumora, d, o), "pandoc -t html": run_pandoc}
    if args.mammoth:
        tools["mammoth"] = lambda d, o: run_mammoth(args.mammoth, d, o)
    work = tempfile.mkdtemp(prefix="lumora-compare-")
    try:
        outputs = {}
        for name in ("basic", "numbering", "tables", "notes"):
            for tool, run in tools.items():
                outputs[(name, tool)] = convert(run, os.path.join(FIXTURES, name + ".docx"), work)
        print("| Feature (fixture) | " + " | ".join(tools) + " |")
        print("|---|" + "---|" * len(tools))
        for feature, fixture, check in FEATURES:
            cells = []
            for tool in tools:
                page, files, _, error = outputs[(fixture, tool)]
                cells.append("failed" if error else ("yes" if check(page, files) else "no"))
            print(f"| {feature} ({fixture}) | " + " | ".join(cells) + " |")

        samples = sorted(glob.glob(os.path.join(SAMPLES, "*", "**", "*.docx"), recursive=True))
        if samples:
            print()
            print("| Debian sample: words kept in order, seconds | " + " | ".join(tools) + " |")
            print("|---|" + "---|" * len(tools))
        for sample in samples:
            listing = subprocess.run([args.lumora, "docx", sample, "--paragraphs"], capture_output=True, text=True)
            words = [w for line in listing.stdout.splitlines()[:-1] for w in line.split("\t", 5)[-1].split()]
            cells = []
            for tool, run in tools.items():
                page, _, elapsed, error = convert(run, sample, work)
                cells.append("failed" if error else f"{words_kept(words, page)}/{len(words)}, {elapsed:.2f}")
            print(f"| {os.path.relpath(sample, SAMPLES).split('/')[0]}: {os.path.basename(sample)} | " + " | ".join(cells) + " |")
        large = os.path.join(work, "large.docx")
        large_document(large)
        print()
        print("| Large document (400 sections, 3,600 paragraphs, 400 tables): seconds, best of 3 | " + " | ".join(tools) + " |")
        print("|---|" + "---|" * len(tools))
        cells = []
        for tool, run in tools.items():
            times = [convert(run, large, work)[2] for _ in range(3)]
            cells.append(f"{min(times):.2f}")
        print(f"| {os.path.getsize(large) // 1024} KB .docx | " + " | ".join(cells) + " |")
        import_benchmark(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
