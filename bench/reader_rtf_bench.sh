#!/bin/bash
# Documents per second of the built-in RTF reader, in one process, over the
# RTF documents of the shared corpus (found by content) and the Word fixtures.
#
#   bench/reader_rtf_bench.sh [build-dir] [rounds]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-200}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
reader=${READER:-$build/bench/reader_bench}
[ -x "$reader" ] || { echo "build $reader first"; exit 1; }

docs=()
while IFS= read -r -d '' f; do
  [ "$(head -c 5 "$f" | tr -d '\0')" = '{\rtf' ] && docs+=("$f")
done < <(find "$corpus" -path "$corpus/_text" -prune -o -type f -print0 | sort -z)
docs+=("$here"/tests/fixtures/word/*.rtf)
n=${#docs[@]}
bytes=$(cat "${docs[@]}" | wc -c)
echo "RTF documents: $n, $bytes bytes; $rounds rounds"
"$reader" -n "$rounds" "${docs[@]}"
