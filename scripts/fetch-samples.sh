#!/usr/bin/env bash
# Fetches every real-world test input the tests use (see fetch-debian-sample.sh).
# Tests that need a missing sample skip with a message; this never fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
samples=(
  # one line per kind of input: package names
  fonts-texgyre-math fonts-lmodern forensics-samples-files apostrophe golang-github-gabriel-vasile-mimetype-dev  # Word documents
)
for p in "${samples[@]}"; do
  scripts/fetch-debian-sample.sh "$p" >/dev/null || echo "fetch-samples: $p not available; tests that need it will skip" >&2
done
exit 0
