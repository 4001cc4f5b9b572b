#!/bin/bash
# LibreOffice against the built-in reader over the shared corpus, and the
# office's start-up time.
#   bench/libreoffice_bench.sh [build-dir] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-3}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
bench=$build/bench/libreoffice_bench
[ -x "$bench" ] || { echo "build $bench first"; exit 1; }
# A small document first: it is the one timed for the start-up.
mapfile -t docs < <(echo "$corpus/odftoolkit/TextLineBreakText.odt";
  find "$corpus" -path "$corpus/_text" -prune -o -type f ! -name '*.md' -print | sort)
"$bench" "$rounds" "${docs[@]}"
