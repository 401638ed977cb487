#!/usr/bin/env bash
# Fetches every real-world test input the tests use (see fetch-debian-sample.sh).
# Tests that need a missing sample skip with a message; this never fails the run.
# LUMORA_SAMPLES names the cache (default ~/.cache/lumora-samples); "off" fetches nothing.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ "${LUMORA_SAMPLES:-}" = off ]; then
  echo "fetch-samples: LUMORA_SAMPLES=off; the tests that need real-world samples skip" >&2
  exit 0
fi
samples=(
  # one line per kind of input: package names
  eviacam hugin-data  # topic pages in Latin-1, ASCII and UTF-8 (text reader and writer)
  lazarus-doc-2.2 clamav-testfiles  # compiled help: lcl.chm (made by chmcmd), clam.chm
  4pane hugin-data assimp-utils eviacam wx3.2-examples  # help projects (.hhp with .hhc/.hhk and topic pages)
  xmlcopyeditor  # a help project saved by Microsoft's HTML Help Workshop, with backslash paths
  libwine  # type libraries: stdole2.tlb, stdole32.tlb, activeds.tlb, Wine DLLs with TYPELIB resources
  python3-wxgtk4.0  # a type library made by MIDL (myole4ax.tlb); clamav-testfiles has one in a PE
  fonts-texgyre-math fonts-lmodern forensics-samples-files apostrophe golang-github-gabriel-vasile-mimetype-dev  # Word documents
  previsat  # Word-made manuals whose tables of contents show Word's heading numbers
)
for p in "${samples[@]}"; do
  scripts/fetch-debian-sample.sh "$p" >/dev/null || echo "fetch-samples: $p not available; tests that need it will skip" >&2
done
exit 0
