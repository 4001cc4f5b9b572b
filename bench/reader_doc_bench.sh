#!/bin/bash
# Documents per second of the built-in Word binary reader (.doc, .dot) over
# the Word binary documents of the shared corpus and the Word fixtures.
#
#   bench/reader_doc_bench.sh [build-dir] [rounds]
#
# Two figures: reader_bench reading every document `rounds` times in one
# process, and one quillharrow-cli --text process per document.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-200}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
reader=${READER:-$build/bench/reader_bench}
cli=${CLI:-$build/quillharrow-cli}

[ -x "$reader" ] || { echo "build $reader first"; exit 1; }

mapfile -t docs < <( (find "$corpus" -path "$corpus/_text" -prune -o -type f \
  \( -iname '*.doc' -o -iname '*.dot' \) -print;
  find "$here/tests/fixtures/word" "$here/tests/fixtures/doc" -type f \
  \( -name '*.doc' -o -name '*.dot' \) -print) | sort)
n=${#docs[@]}
bytes=$(cat "${docs[@]}" | wc -c)
echo "Word binary documents: $n, $bytes bytes; $rounds rounds"

now() { date +%s.%N; }
rate() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", n / (b - a) }'; }

t0=$(now)
"$reader" -n "$rounds" "${docs[@]}" >/dev/null
t1=$(now)
in_process=$(rate $((n * rounds)) "$t0" "$t1")

cli_rounds=$(( rounds / 20 > 0 ? rounds / 20 : 1 ))
t0=$(now)
for ((r = 0; r < cli_rounds; r++)); do
  for d in "${docs[@]}"; do "$cli" --text "$d" >/dev/null 2>&1 || true; done
done
t1=$(now)
per_process=$(rate $((n * cli_rounds)) "$t0" "$t1")

printf '%-28s %10s docs/s\n' "built-in, in-process" "$in_process" \
  "built-in, process per doc" "$per_process"
