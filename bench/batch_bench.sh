#!/usr/bin/env bash
# Batch speed over many documents, in one run on one generated corpus:
# N copies (default 10,000) of the shared corpus's .odt documents, read by
#   quillharrow-cli with --jobs 1 and with its default (one per core),
#   one odt2txt per document piped to grep -oE, serial and on every core,
#   ugrep -z -o straight over the zip files (no text extraction: it finds
#   what happens to be legible in the inflated XML),
#   inflate_bound, which only inflates each content.xml: the floor.
# Prints a markdown table: seconds (best of ROUNDS for the fast commands,
# one run for the per-document pipelines and ugrep), documents/s, and each against
# odt2txt + grep serial. BATCH_CORPUS=DIR keeps the generated documents in
# DIR (made there when missing) for the next run.
#   bench/batch_bench.sh [BUILD_DIR] [N] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
n=${2:-10000}
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cli=$build/quillharrow-cli
bound=$build/bench/inflate_bound
cores=$(nproc)
for tool in odt2txt ugrep; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (make bench-deps)"; exit 1; }
done
[ -x "$bound" ] || { echo "build $bound first"; exit 1; }

docs=${BATCH_CORPUS:-$work/docs}
if [ ! -d "$docs" ]; then "$here/make_odt_corpus.sh" "$docs" "$n" >/dev/null; fi
find "$docs" -name '*.odt' | sort >"$work/list"
bytes=$(du -sb "$docs" | cut -f1)
echo "corpus: $n .odt documents, $((bytes / 1000000)) MB, $cores cores"

# The address pattern the command line's README gives for grep-like tools.
pattern='[A-Za-z0-9_-][A-Za-z0-9_.-]*@([A-Za-z0-9-]+\.)+[A-Za-z]{2,}'
export pattern

now() { date +%s.%N; }
# Best wall time of `runs` runs of a command, output to a file (GNU grep
# stops at the first match when its output is /dev/null).
best_of() {
  local runs=$1 best="" s e t
  shift
  for ((r = 0; r < runs; r++)); do
    s=$(now)
    "$@" >"$work/out" 2>/dev/null || true
    e=$(now)
    t=$(awk -v a="$s" -v b="$e" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

per_document() {  # one odt2txt | grep per file, $1 at a time
  xargs -d '\n' -P "$1" -n 1 sh -c 'odt2txt "$1" | LC_ALL=C grep -oE "$pattern"' sh <"$work/list"
}

declare -a names times
measure() {  # NAME RUNS COMMAND...
  local name=$1 runs=$2
  shift 2
  names+=("$name")
  times+=("$(best_of "$runs" "$@")")
  echo "  $name: ${times[-1]} s, $(wc -l <"$work/out") lines out" >&2
}

measure "\`quillharrow-cli --jobs 1 DIR\`" "$rounds" "$cli" --jobs 1 "$docs"
measure "\`quillharrow-cli DIR\` (--jobs $cores)" "$rounds" "$cli" "$docs"
# "\|" keeps the pipe inside its table cell.
measure "\`odt2txt FILE \| grep -oE\`, one file at a time" 1 per_document 1
measure "\`odt2txt FILE \| grep -oE\`, \`xargs -P $cores\`" 1 per_document "$cores"
measure "\`ugrep -z -o -r -E\` over the zips" 1 ugrep -z -o -r -E "$pattern" "$docs"
measure "\`inflate_bound\` (inflate content.xml only, one core)" "$rounds" "$bound" --files-from "$work/list"

serial=${times[2]}
echo
echo "| command | seconds | documents/s | × odt2txt + grep |"
echo "|---|---|---|---|"
for i in "${!names[@]}"; do
  NAME=${names[$i]} awk -v t="${times[$i]}" -v n="$n" -v s="$serial" \
    'BEGIN { printf "| %s | %.2f | %.0f | %.1f |\n", ENVIRON["NAME"], t, n / t, s / t }'
done
echo
awk -v j1="${times[0]}" -v jd="${times[1]}" -v b="${times[5]}" 'BEGIN {
  printf "default jobs / --jobs 1: %.2fx; --jobs 1 / inflate bound: %.2fx the time\n", j1 / jd, j1 / b }'
