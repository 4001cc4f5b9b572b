#!/bin/bash
# The built-in reader against the bare lower bound (inflate content.xml and
# nothing else) over 10,000 .odt made from the shared corpus, one core.
#
#   bench/reader_scale_bench.sh [build-dir] [count]
#
# CPU time (perf stat's task-clock when perf is there, else user+sys) is the
# figure to compare on a shared machine: wall time counts other people's load.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
n=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/bench/make_odt_corpus.sh" "$work/docs" "$n" >/dev/null
find "$work/docs" -name '*.odt' | sort >"$work/list"

cpu_ms() {
  if command -v perf >/dev/null && perf stat -e task-clock true >/dev/null 2>&1; then
    perf stat -x, -e task-clock "$@" 2>&1 >/dev/null | awk -F, '/task-clock/ { printf "%.0f", $1 }'
  else
    local t0 t1
    t0=$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)
    "$@" >/dev/null
    t1=$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)
    echo $(( (t1 - t0) * 1000 / $(getconf CLK_TCK) ))
  fi
}

cat "$work/list" | xargs cat >/dev/null  # warm the page cache
reader=$(cpu_ms "$build/bench/reader_bench" --files-from "$work/list")
bound=$(cpu_ms "$build/bench/inflate_bound" --files-from "$work/list")
awk -v n="$n" -v r="$reader" -v b="$bound" 'BEGIN {
  printf "built-in reader   %8.4f ms a document (CPU)\n", r / n
  printf "bare inflate      %8.4f ms a document (CPU)\n", b / n
  printf "ratio             %8.2f\n", r / b }'
