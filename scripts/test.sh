#!/usr/bin/env bash
# Set-up, configure, build and run every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
scripts/check-layers.sh
scripts/fetch-samples.sh
export LUMORA_SAMPLES="${LUMORA_SAMPLES:-$HOME/.cache/lumora-samples}"

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lumora-ccache}"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Leaks are reported by the sanitizer in each test process.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --preset asan -j "$jobs" "$@"
