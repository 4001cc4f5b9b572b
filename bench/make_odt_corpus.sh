#!/bin/bash
# Makes N .odt documents (default 10,000) under DIR for the reader's
# benchmarks: copies of the shared corpus's .odt files, taken in turn, so
# that sizes and structure are those of real documents.
#
#   bench/make_odt_corpus.sh DIR [N]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_odt_corpus.sh DIR [N]}
n=${2:-10000}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
mapfile -t docs < <(find "$corpus" -path "$corpus/_text" -prune -o -type f -name '*.odt' -print | sort)
[ ${#docs[@]} -gt 0 ] || { echo "no .odt under $corpus"; exit 1; }
mkdir -p "$out"
for ((i = 0; i < n; i++)); do
  d=$((i / 1000))
  mkdir -p "$out/$d"
  cp "${docs[i % ${#docs[@]}]}" "$out/$d/doc$i.odt"
done
echo "$n documents in $out ($(du -sh "$out" | cut -f1))"
