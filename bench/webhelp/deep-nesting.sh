#!/usr/bin/env bash
# Contents and index nested one level per item, 12,500 to 50,000 levels deep:
# the WebHelp build's time, peak memory and data files against the size of
# the input, which should all grow in step with the depth.
#
#   bench/webhelp/deep-nesting.sh [LUMORA]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
lumora="${1:-$root/build/release/bin/lumora}"
[ -x "$lumora" ] || { echo "deep-nesting: build the release preset first ($lumora)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '%8s %10s %10s %10s %8s %8s\n' levels "input B" "data B" "data/in" seconds "peak MB"
for levels in 12500 25000 50000; do
  project="$work/p$levels"
  mkdir -p "$project"
  python3 - "$project" "$levels" <<'PY'
import sys
folder, levels = sys.argv[1], int(sys.argv[2])
item = '<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="L%d"><param name="Local" value="t.htm"></OBJECT>\n'
sitemap = "<HTML><BODY>\n" + "".join(item % i for i in range(levels)) + "</UL>" * levels + "\n</BODY></HTML>\n"
for name in ("d.hhc", "d.hhk"):
    open(f"{folder}/{name}", "w").write(sitemap)
open(f"{folder}/t.htm", "w").write("<html><head><title>T</title></head><body>deep</body></html>")
open(f"{folder}/d.hhp", "w").write("[OPTIONS]\nContents file=d.hhc\nIndex file=d.hhk\nTitle=Deep\n\n[FILES]\nt.htm\n")
PY
  stats="$( { /usr/bin/time -f '%e %M' "$lumora" webhelp "$project/d.hhp" -o "$work/out$levels" --quiet >/dev/null; } 2>&1 | tail -1)"
  input=$(( $(stat -c %s "$project/d.hhc") + $(stat -c %s "$project/d.hhk") ))
  data=$(( $(stat -c %s "$work/out$levels/whfiles/contentsdata.js") + $(stat -c %s "$work/out$levels/whfiles/indexdata.js") ))
  read -r seconds kilobytes <<<"$stats"
  printf '%8d %10d %10d %10.2f %8s %8d\n' "$levels" "$input" "$data" "$(echo "$data / $input" | bc -l)" "$seconds" $((kilobytes / 1024))
  rm -rf "$work/out$levels" "$project"
done
