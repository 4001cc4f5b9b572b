#!/bin/bash
# Documents per second: the built-in reader against odt2txt, over the Writer
# documents of the shared corpus, in one run.
#
#   bench/reader_bench.sh [build-dir] [rounds]
#
# Three figures:
#   in-process  reader_bench reads every document `rounds` times in one process
#   per-process one quillharrow-cli --text process per document, against
#               odt2txt, which can only run that way
#   odt2txt     one odt2txt process per document
# odt2txt reads no flat XML (.fodt), so all figures are over the packaged
# documents (.odt .ott .sxw .stw) only.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-20}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
reader=${READER:-$build/bench/reader_bench}
cli=${CLI:-$build/quillharrow-cli}

command -v odt2txt >/dev/null || { echo "odt2txt is not installed (make bench-deps)"; exit 1; }
[ -x "$reader" ] || { echo "build $reader first"; exit 1; }

mapfile -t docs < <(find "$corpus" -path "$corpus/_text" -prune -o -type f \
  \( -name '*.odt' -o -name '*.ott' -o -name '*.sxw' -o -name '*.stw' \) -print | sort)
# Documents neither tool can read (encrypted, refused) still count: both
# spend their time finding that out.
n=${#docs[@]}
bytes=$(cat "${docs[@]}" | wc -c)
echo "corpus: $n packaged Writer documents, $bytes bytes; $rounds rounds"

now() { date +%s.%N; }
rate() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", n / (b - a) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

t0=$(now)
"$reader" -n "$rounds" "${docs[@]}" >/dev/null
t1=$(now)
in_process=$(rate $((n * rounds)) "$t0" "$t1")

t0=$(now)
for ((r = 0; r < rounds; r++)); do
  for d in "${docs[@]}"; do "$cli" --text "$d" >/dev/null 2>&1 || true; done
done
t1=$(now)
per_process=$(rate $((n * rounds)) "$t0" "$t1")

t0=$(now)
for ((r = 0; r < rounds; r++)); do
  for d in "${docs[@]}"; do odt2txt "$d" >/dev/null 2>&1 || true; done
done
t1=$(now)
odt=$(rate $((n * rounds)) "$t0" "$t1")

printf '%-28s %10s docs/s\n' "built-in, in-process" "$in_process" \
  "built-in, process per doc" "$per_process" "odt2txt, process per doc" "$odt"
echo "ratio in-process / odt2txt:   $(ratio "$in_process" "$odt")"
echo "ratio per-process / odt2txt:  $(ratio "$per_process" "$odt")"
