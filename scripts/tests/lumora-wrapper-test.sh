#!/usr/bin/env bash
# scripts/lumora when the build fails: the build's own output (here of a cmake
# on PATH that fails as a compile error would) reaches stderr, the exit code is 1,
# and no stale lumora runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "${1:-}" = --build ]; then
  echo "FAILED: app/cli/CMakeFiles/lumora.dir/main.cpp.o"
  echo "main.cpp:1:1: error: planted compile error"
  exit 1
fi
exit 0
STUB
chmod +x "$scratch/cmake"
status=0
PATH="$scratch:$PATH" "$here/../lumora" --version >"$scratch/out" 2>"$scratch/err" || status=$?
failures=0
[ "$status" -eq 1 ] || { echo "FAIL: exit code $status, expected 1"; failures=1; }
grep -q "planted compile error" "$scratch/err" || { echo "FAIL: the build's error is not on stderr"; failures=1; }
grep -q "lumora: building lumora failed" "$scratch/err" || { echo "FAIL: no summary line"; failures=1; }
[ ! -s "$scratch/out" ] || { echo "FAIL: something ran: $(cat "$scratch/out")"; failures=1; }
[ "$failures" -eq 0 ] && echo "lumora-wrapper-test: a failed build shows its output and exits 1"
exit "$failures"
