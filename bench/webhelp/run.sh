#!/usr/bin/env bash
# Runs the WebHelp benchmarks: lcl.chm against 7z and archmage, on all cores
# and on one; and project builds from one thread to all of a doxygen-made help
# project (HTML Help output over the headers of installed -dev packages) and of
# a synthetic project of 10,000 topics (make_synthetic_project.py).
#
#   bench/webhelp/run.sh [--runs N]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/setup-deps.sh" archmage doxygen qt6-base-dev libicu-dev libxml2-dev libgtest-dev libcli11-dev libbenchmark-dev >&2
"$root/scripts/fetch-debian-sample.sh" lazarus-doc-2.2 >/dev/null
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lumora-ccache}"
[ -f "$root/build/release/build.ninja" ] || cmake -S "$root" --preset release >/dev/null
cmake --build "$root/build/release" --target webhelp_bench lumora >/dev/null

# The doxygen project, made once.
project="${LUMORA_SAMPLES:-$HOME/.cache/lumora-samples}/doxygen-project"
if [ ! -f "$project/html/index.hhp" ]; then
  mkdir -p "$project"
  multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)"
  cat >"$project/Doxyfile" <<DOXY
PROJECT_NAME = "Headers of installed -dev packages"
INPUT = /usr/include/$multiarch/qt6 /usr/include/unicode /usr/include/libxml2 /usr/include/gtest /usr/include/gmock /usr/include/CLI /usr/include/benchmark
FILE_PATTERNS = *.h
RECURSIVE = YES
EXTRACT_ALL = YES
EXTRACT_PRIVATE = YES
EXTRACT_STATIC = YES
GENERATE_HTML = YES
GENERATE_HTMLHELP = YES
GENERATE_LATEX = NO
HAVE_DOT = NO
SEARCHENGINE = NO
QUIET = YES
WARNINGS = NO
WARN_IF_UNDOCUMENTED = NO
OUTPUT_DIRECTORY = $project
DOXY
  (cd "$project" && doxygen Doxyfile >/dev/null 2>&1)
fi

# The synthetic project, made once: links, a picture and 30 index keywords a topic.
synthetic="${LUMORA_SAMPLES:-$HOME/.cache/lumora-samples}/synthetic-project"
[ -f "$synthetic/synthetic.hhp" ] || python3 "$root/bench/webhelp/make_synthetic_project.py" "$synthetic"

status=0
"$root/build/release/bin/webhelp_bench" chm "$@" || status=1
"$root/build/release/bin/webhelp_bench" project "$@" --speed-up 8 --peak-mb 400 "$project/html/index.hhp" || status=1
"$root/build/release/bin/webhelp_bench" project "$@" --speed-up 6 --peak-mb 200 "$synthetic/synthetic.hhp" || status=1
exit $status
