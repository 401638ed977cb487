#!/usr/bin/env bash
# Compiles the fixture projects with Free Pascal's chmcmd (package fp-utils).
# The .chm files are committed; run this after changing a project's sources.
set -euo pipefail
cd "$(dirname "$0")"
../../scripts/setup-deps.sh fp-utils  # chmcmd
for project in plain/plain.hhp merged/sub/sub.hhp merged/main.hhp cjk/cjk.hhp; do
  (cd "$(dirname "$project")" && chmcmd --no-html-scan "$(basename "$project")" >/dev/null)
done
