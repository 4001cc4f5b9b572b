#!/bin/bash
# Each built-in Word/RTF reader against LibreOffice on the same documents, in
# one run: the Word packages, the Word 97-2003 documents and the RTF files
# of the shared corpus and of tests/fixtures.
#   bench/word_libreoffice_bench.sh [build-dir] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-5}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
bench=$build/bench/libreoffice_bench
[ -x "$bench" ] || { echo "build $bench first"; exit 1; }
for kind in "docx docm dotx" "doc dot" "rtf"; do
  args=()
  for ext in $kind; do args+=(-o -iname "*.$ext"); done
  mapfile -t docs < <(find "$corpus" "$here/tests/fixtures" -path "$corpus/_text" -prune \
    -o -type f \( "${args[@]:1}" \) -print | sort)
  echo "== ${kind// /, } (${#docs[@]} files)"
  "$bench" "$rounds" "${docs[@]}" | grep -v 'office start'
done
