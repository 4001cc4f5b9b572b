#!/usr/bin/env bash
# Runs every benchmark against the comparison tools in one go.
#   bench/run.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time of N runs of a command, in seconds.
best_of() {
  local n=$1; shift
  local best=""
  for _ in $(seq "$n"); do
    local s e t
    # Into a real file: GNU grep stops at the first match when it sees that
    # its output goes to /dev/null.
    s=$(date +%s.%N); "$@" >"$work/out" 2>/dev/null || true; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

echo "== Extractor (64 MB of prose, 64 MB of address-dense text)"
"$build/bench/extract_bench" "$work"
pattern='[A-Za-z0-9_-][A-Za-z0-9_.-]*@([A-Za-z0-9-]+\.)+[A-Za-z]{2,}'
for name in prose dense; do
  f="$work/$name.txt"
  mb=$(echo "$(stat -c %s "$f") / 1000000" | bc -l)
  ours=$(best_of 3 "$build/quillharrow-cli" "$f")
  rg_t=$(best_of 3 rg -o -- "$pattern" "$f")
  grep_t=$(best_of 3 env LC_ALL=C grep -oE -- "$pattern" "$f")
  printf '%s\tquillharrow-cli %.0f MB/s\trg -o %.0f MB/s\tgrep -oE %.0f MB/s\n' "$name" \
    "$(echo "$mb / $ours" | bc -l)" "$(echo "$mb / $rg_t" | bc -l)" "$(echo "$mb / $grep_t" | bc -l)"
done

for script in "$here"/*_bench.sh; do
  [ -e "$script" ] || continue
  echo "== $(basename "$script" .sh)"
  "$script" "$build"
done
