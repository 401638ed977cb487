#!/usr/bin/env python3
"""Checks a WebHelp folder against the help it was made from.

    check-webhelp.py LUMORA INPUT(.chm|.hhp) OUTPUT-FOLDER

- every contents and index item of the source (as `lumora chm|project --toc
  --index` reads it) is in contentsdata.js / indexdata.js, in order, with its
  name and topic;
- every page that can be searched is in SearchFiles;
- every topic that the data files name exists in the output folder.
Prints what is wrong and exits 1, or prints a summary and exits 0.
"""
import json
import os
import subprocess
import sys
import urllib.parse
import xml.etree.ElementTree as ET

NODE_READER = r"""
const fs = require('fs'), vm = require('vm');
const folder = process.argv[1], out = {};
for (const [file, names] of [['contentsdata.js', ['ContentItems', 'gInitURL']],
                             ['indexdata.js', ['IndexItems']],
                             ['searchdata.js', ['SearchFiles', 'SearchTitles', 'SearchIndexes']]]) {
  const context = {};
  vm.runInNewContext(fs.readFileSync(folder + '/whfiles/' + file, 'utf8') + '\n;this.__ = {' +
                     names.map(n => n + ':' + n).join(',') + '};', context, {filename: file});
  Object.assign(out, context.__);
}
process.stdout.write(JSON.stringify(out));
"""


def read_data(folder):
    result = subprocess.run(["node", "-e", NODE_READER, folder], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("the data files do not load as JavaScript:\n" + result.stderr)
    return json.loads(result.stdout)


def lumora_xml(lumora, args):
    result = subprocess.run([lumora] + args, capture_output=True)
    # A project whose contents or index file is missing still gives the other
    # list; the missing one is empty in the source as in the WebHelp.
    missing = result.returncode == 1 and b"warning:" in result.stderr and result.stdout.strip()
    if result.returncode != 0 and not missing:
        sys.exit("lumora %s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
    text = result.stdout.decode("utf-8")
    # One XML document per option, one after another.
    docs, start = [], 0
    while True:
        at = text.find("<?xml", start + 1)
        docs.append(text[start:at if at >= 0 else len(text)])
        if at < 0:
            break
        start = at
    return [ET.fromstring(d.encode("utf-8")) for d in docs if d.strip()]


def items(root):
    topics = root.find("Topics")
    return [] if topics is None else list(topics)


def flatten_contents(nodes, out):
    for node in nodes:
        out.append((node[0], node[1]))
        flatten_contents(node[3:], out)
    return out


def is_outside(local):
    head = local.split("/", 1)[0]
    return local.startswith("/") or local.startswith("//") or (":" in head)


def expected_local(local):
    local = local.replace("\\", "/")
    return local if not local or is_outside(local) else "source/" + local


def topic_file(output, topic):
    path = urllib.parse.unquote(topic.split("#", 1)[0].split("?", 1)[0])
    return os.path.join(output, path)


def main():
    lumora, source, output = sys.argv[1:4]
    problems = []
    data = read_data(output)
    chm = source.lower().endswith(".chm")
    command = "chm" if chm else "project"
    toc, index = lumora_xml(lumora, [command, source, "--toc", "--index"])

    contents = flatten_contents(data["ContentItems"], [])
    want = [(i.get("Name", "").replace('"', "'"), expected_local(i.get("Local", "")) or None) for i in items(toc)]
    if contents != want:
        problems.append("contents: %d items written, %d in the source" % (len(contents), len(want)))
        for k, (a, b) in enumerate(zip(contents, want)):
            if a != b:
                problems.append("  contents item %d: written %r, source %r" % (k, a, b))
                break
    indexed = [(n, l) for n, l in data["IndexItems"]]
    want = [(" " * int(i.get("XPosition", "0")) + i.get("Name", "").replace('"', "'"),
             expected_local(i.get("Local", ""))) for i in items(index)]
    if indexed != want:
        problems.append("index: %d items written, %d in the source" % (len(indexed), len(want)))
        for k, (a, b) in enumerate(zip(indexed, want)):
            if a != b:
                problems.append("  index item %d: written %r, source %r" % (k, a, b))
                break

    search = set(data["SearchFiles"])
    if len(data["SearchFiles"]) != len(data["SearchTitles"]):
        problems.append("SearchFiles and SearchTitles differ in length")
    for keyword, files in data["SearchIndexes"]:
        if any(f < 0 or f >= len(data["SearchFiles"]) for f in files) or files != sorted(set(files)):
            problems.append("keyword %r has a bad file list %r" % (keyword, files[:10]))
            break
    if chm:
        (storage,) = lumora_xml(lumora, ["chm", source, "--storage"])
        pages = ["source/" + e.get("Local").lstrip("/") for e in storage.iter()
                 if e.get("Type") == "3" and int(e.get("Size", "1")) > 0]
    else:
        listed = subprocess.run([lumora, "project", source, "--topics"], capture_output=True, text=True).stdout
        folder = os.path.dirname(os.path.abspath(source))
        pages = ["source/" + os.path.relpath(p, folder) for p in listed.splitlines() if p]
    missing = [p for p in pages if p not in search]
    if chm:
        stored = {"source/" + e.get("Local").lstrip("/").lower() for e in storage.iter() if e.get("Local")}
        in_source = lambda t: urllib.parse.unquote(t.split("#", 1)[0].split("?", 1)[0]).lower() in stored
    else:
        in_source = lambda t: os.path.exists(os.path.join(folder, urllib.parse.unquote(
            t.split("#", 1)[0].split("?", 1)[0])[len("source/"):]))
    if missing:
        problems.append("%d of %d searchable pages are not in SearchFiles, e.g. %s" % (len(missing), len(pages), missing[:3]))

    named = {l for _, l in contents if l} | {l for _, l in indexed if l} | search
    if data["gInitURL"]:
        named.add(data["gInitURL"])
    absent = sorted(t for t in named if not is_outside(t) and not os.path.isfile(topic_file(output, t)))
    broken = [t for t in absent if not in_source(t)]  # missing from the source as well
    absent = [t for t in absent if in_source(t)]
    if broken:
        print("note: %d topics named by the source are missing from it too, e.g. %s" % (len(broken), broken[:3]))
    if absent:
        problems.append("%d topics named by the data files are not in the output folder, e.g. %s" % (len(absent), absent[:5]))

    if problems:
        print("\n".join(problems))
        return 1
    print("ok: %d contents items, %d index items, %d search files, %d keywords, %d topics present"
          % (len(contents), len(indexed), len(data["SearchFiles"]), len(data["SearchIndexes"]), len(named)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
