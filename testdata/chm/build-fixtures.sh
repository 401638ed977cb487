#!/usr/bin/env bash
# Compiles the fixture projects with Free Pascal's chmcmd (package fp-utils),
# and the Halibut manual with Halibut's own compiled-help writer.
# The .chm files are committed; run this after changing a project's sources.
set -euo pipefail
cd "$(dirname "$0")"
../../scripts/setup-deps.sh fp-utils halibut  # chmcmd, halibut
for project in plain/plain.hhp merged/sub/sub.hhp merged/main.hhp cjk/cjk.hhp big5/big5.hhp; do
  (cd "$(dirname "$project")" && chmcmd --no-html-scan "$(basename "$project")" >/dev/null)
done
(cd halibut && halibut --input-charset=UTF-8 --chm=manual.chm manual.but)
