#!/usr/bin/env bash
# Times the folder scan: `quillharrow-cli --list --ext odt DIR` over a tree of
# 100,000 files in 10,000 folders, against `find DIR -name '*.odt'` in the
# same run. Uses hyperfine when installed, else the best of 5 bash runs.
#   bench/scan_bench.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/tree
"$here/make_scan_tree.sh" "$tree"
cli=$build/quillharrow-cli

ours=$("$cli" --list --ext odt "$tree" | wc -l)
theirs=$(find "$tree" -name '*.odt' | wc -l)
echo "tree: $(find "$tree" -type d | wc -l) folders, $(find "$tree" -type f | wc -l) files;" \
  "odt files listed: quillharrow-cli $ours, find $theirs"

if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs 5 --style basic \
    --command-name "quillharrow-cli --list --ext odt" \
    "'$cli' --list --ext odt '$tree' > '$work/out'" \
    --command-name "find -name '*.odt'" \
    "find '$tree' -name '*.odt' > '$work/out'"
  exit 0
fi

best_of() {
  local best=""
  for _ in 1 2 3 4 5; do
    local s e t
    s=$(date +%s.%N); "$@" >"$work/out"; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$best" ] || (($(echo "$t < $best" | bc -l))); then best=$t; fi
  done
  echo "$best"
}
printf 'quillharrow-cli --list --ext odt\t%.3f s\n' "$(best_of "$cli" --list --ext odt "$tree")"
printf "find -name '*.odt'\t%.3f s\n" "$(best_of find "$tree" -name '*.odt')"
