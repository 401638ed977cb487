#!/usr/bin/env python3
"""Writes a synthetic help project for the WebHelp benchmark.

    make_synthetic_project.py FOLDER [--topics N] [--keywords K]

FOLDER/synthetic.hhp with a contents file, an index and N topics (default
10,000) in ten folders. Each topic links to its neighbours and to a topic in
another folder, shows a picture of its own, uses the shared style sheet and
names K index keywords (default 30). The same arguments give the same bytes.
"""
import argparse
import os
import random
import struct
import zlib

WORDS = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa "
         "quebec romeo sierra tango uniform victor whiskey xray yankee zulu window frame buffer record stream "
         "parser reader writer button dialog layout column table index search contents topic chapter section "
         "sample widget handle object method member property event signal socket thread queue timer").split()


def png(seed):
    """A one-pixel PNG whose colour depends on seed."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    pixel = bytes([0, seed % 256, (seed // 256) % 256, 128])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(pixel)) + chunk(b"IEND", b""))


def topic_path(n, folders):
    return "part%02d/topic%05d.htm" % (n % folders, n)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\r\n") as out:
        out.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--topics", type=int, default=10000)
    parser.add_argument("--keywords", type=int, default=30)
    args = parser.parse_args()
    root, count, folders = args.folder, args.topics, 10
    rng = random.Random(26)

    write(os.path.join(root, "style.css"), "body { font-family: sans-serif; }\nimg.pic { border: 1px solid #888; }\n")
    toc = ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">', "<HTML><BODY>", "<UL>"]
    index = []
    for n in range(count):
        path = topic_path(n, folders)
        title = "Topic %d: %s %s" % (n, rng.choice(WORDS), rng.choice(WORDS))
        paragraphs = "\n".join("<p>%s.</p>" % " ".join(rng.choice(WORDS) for _ in range(40)) for _ in range(6))
        links = [topic_path((n + step) % count, folders) for step in (1, count - 1, 7 * folders + 3)]
        body = ('<html><head><title>%s</title>\n<link rel="stylesheet" href="../style.css">\n</head>\n<body>\n'
                '<h1>%s</h1>\n<img class="pic" src="images/pic%05d.png" alt="picture %d">\n%s\n<p>See %s.</p>\n</body></html>\n'
                % (title, title, n, n, paragraphs,
                   ", ".join('<a href="../%s">topic %s</a>' % (link, link) for link in links)))
        write(os.path.join(root, path), body)
        image = os.path.join(root, "part%02d" % (n % folders), "images", "pic%05d.png" % n)
        os.makedirs(os.path.dirname(image), exist_ok=True)
        with open(image, "wb") as out:
            out.write(png(n))
        toc.append('<LI><OBJECT type="text/sitemap"><param name="Name" value="%s"><param name="Local" value="%s"></OBJECT>'
                   % (title, path.replace("/", "\\")))
        for k in range(args.keywords):
            index.append((("%s %s %d" % (rng.choice(WORDS), rng.choice(WORDS), k)), path))
    toc += ["</UL>", "</BODY></HTML>"]
    write(os.path.join(root, "synthetic.hhc"), "\n".join(toc) + "\n")
    index.sort()
    hhk = ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">', "<HTML><BODY>", "<UL>"]
    for name, path in index:
        hhk.append('<LI><OBJECT type="text/sitemap"><param name="Name" value="%s"><param name="Local" value="%s"></OBJECT>'
                   % (name, path.replace("/", "\\")))
    hhk += ["</UL>", "</BODY></HTML>"]
    write(os.path.join(root, "synthetic.hhk"), "\n".join(hhk) + "\n")
    write(os.path.join(root, "synthetic.hhp"),
          "[OPTIONS]\nCompatibility=1.1\nContents file=synthetic.hhc\nIndex file=synthetic.hhk\n"
          "Default topic=%s\nLanguage=0x409 English (United States)\nTitle=Synthetic project of %d topics\n\n[FILES]\n%s\n"
          % (topic_path(0, folders).replace("/", "\\"), count, topic_path(0, folders).replace("/", "\\")))


if __name__ == "__main__":
    main()
