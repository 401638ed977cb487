#!/usr/bin/env bash
# Runs the README's main job exactly as the README writes it, in this tree, then
# opens the index.html it names in headless Chromium (the browser test
# webhelp/tests/browser/mainjob.test.mjs): every frame loads, a contents item
# opens its topic, the index lists its keywords and the search finds a word.
# The line is read from the README, so the two cannot drift apart.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

line=$(grep -m1 -E '^scripts/lumora .*# the main job' README.md || true)
if [ -z "$line" ]; then
  echo "check-main-job: README.md has no line 'scripts/lumora ... # the main job'" >&2
  exit 1
fi
command="${line%%#*}"
read -r -a words <<<"$command"
output=""
for ((i = 0; i < ${#words[@]}; i++)); do
  case "${words[i]}" in
    -o|--out) output="${words[i + 1]:-}" ;;
    --out=*) output="${words[i]#--out=}" ;;
  esac
done
if [ -z "$output" ]; then
  echo "check-main-job: the main job names no output folder (-o/--out): $command" >&2
  exit 1
fi
# An earlier run's pages would hide pages that this run fails to write: start
# from nothing, but remove only a folder that holds what a WebHelp build writes.
if [ -e "$output" ]; then
  unexpected=$(find "$output" -mindepth 1 -maxdepth 1 ! -name index.html ! -name 'wh*.html' ! -name whfiles ! -name source | head -1)
  if [ -n "$unexpected" ]; then
    echo "check-main-job: $output holds $unexpected, which no WebHelp build writes; move it away first" >&2
    exit 1
  fi
  rm -rf "$output"
fi

echo "check-main-job: $command"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash -c "$command" | tee "$log"
index=$(sed -n 's/^Open \(.*\)$/\1/p' "$log" | tail -1)
if [ -z "$index" ] || [ ! -f "$index" ]; then
  echo "check-main-job: the main job did not name an index.html that exists (said: '${index}')" >&2
  exit 1
fi
export LUMORA_WEBHELP_INDEX="$index"
export LUMORA_BROWSER_SHOTS="${LUMORA_BROWSER_SHOTS:-$root/build/webhelp-screenshots}"
node --test webhelp/tests/browser/mainjob.test.mjs
