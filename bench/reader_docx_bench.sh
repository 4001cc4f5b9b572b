#!/bin/bash
# Documents per second of the built-in Word (.docx) reader over the Word
# packages of the shared corpus and tests/fixtures/{word,docx}, in one process.
#
#   bench/reader_docx_bench.sh [build-dir] [rounds]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-200}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
reader=${READER:-$build/bench/reader_bench}
[ -x "$reader" ] || { echo "build $reader first"; exit 1; }

mapfile -t docs < <( {
  find "$corpus" -path "$corpus/_text" -prune -o -type f \
    \( -iname '*.docx' -o -iname '*.docm' -o -iname '*.dotx' -o -iname '*.dotm' \) -print
  find "$here/tests/fixtures/word" "$here/tests/fixtures/docx" -type f \( -name '*.docx' -o -name '*.docm' -o -name '*.dotx' \)
} | sort)
n=${#docs[@]}
bytes=$(cat "${docs[@]}" | wc -c)
echo "Word packages: $n documents, $bytes bytes; $rounds rounds"
"$reader" -n "$rounds" "${docs[@]}"
