#!/usr/bin/env python3
"""Builds WebHelp from every real compiled help file and help project that the
sample cache holds (scripts/fetch-samples.sh) and from the user guide, and
checks each with check-webhelp.py.

    check-samples.py LUMORA SOURCE-DIR
Exits 77 (skipped) when the cache holds no samples.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

lumora, source = sys.argv[1], pathlib.Path(sys.argv[2])
cache = pathlib.Path(os.environ.get("LUMORA_SAMPLES", pathlib.Path.home() / ".cache/lumora-samples"))
inputs = sorted(p for p in cache.rglob("*") if p.suffix.lower() in (".chm", ".hhp") and p.is_file()) if cache.is_dir() else []
checker = pathlib.Path(__file__).with_name("check-webhelp.py")
failed = []
for path in [source / "docs/help/lumora.hhp"] + inputs:
    with tempfile.TemporaryDirectory(prefix="webhelp-sample-") as out:
        build = subprocess.run([lumora, "webhelp", str(path), "-o", out, "--quiet"], capture_output=True, text=True)
        check = subprocess.run([sys.executable, str(checker), lumora, str(path), out], capture_output=True, text=True)
        verdict = check.stdout.strip().splitlines()[-1:] or ["(no output)"]
        print("%s: exit %d; %s" % (path, build.returncode, verdict[0]))
        if build.returncode != 0 or check.returncode != 0:
            failed.append(path)
            print(build.stderr + check.stdout + check.stderr)
if failed:
    sys.exit(1)
if not inputs:
    print("no samples in %s; run scripts/fetch-samples.sh" % cache)
    sys.exit(77)
