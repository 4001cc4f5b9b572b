#!/usr/bin/env bash
# Documents per second of a whole command-line run, one worker against the
# default (one per core), over a generated folder of typical documents: the
# shared corpus's .odt files linked again and again (hard links, so the
# folder costs no disk space).
#
#   bench/jobs_bench.sh [build-dir] [documents]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
count=${2:-10000}
corpus=${QUILL_CORPUS_DIR:-$here/../shared/corpus}
cli=${CLI:-$build/quillharrow-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t docs < <(find "$corpus" -path "$corpus/_text" -prune -o -type f \
  -name '*.odt' -print | sort)
mkdir "$work/docs"
for ((i = 0; i < count; i++)); do
  ln "${docs[i % ${#docs[@]}]}" "$(printf '%s/docs/%05d.odt' "$work" "$i")" 2>/dev/null ||
    cp "${docs[i % ${#docs[@]}]}" "$(printf '%s/docs/%05d.odt' "$work" "$i")"
done
echo "$count documents (${#docs[@]} distinct .odt from the corpus), $(nproc) cores"

now() { date +%s.%N; }
best=()
for jobs in 1 "$(nproc)"; do
  b=""
  for _ in 1 2 3; do
    t0=$(now)
    "$cli" --jobs "$jobs" "$work/docs" >"$work/out.$jobs" 2>"$work/err.$jobs" || true
    t1=$(now)
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  best+=("$b")
  awk -v n="$count" -v t="$b" -v j="$jobs" \
    'BEGIN { printf "--jobs %s\t%.2f s\t%.0f documents/s\n", j, t, n / t }'
done
cmp -s "$work/out.1" "$work/out.$(nproc)" && cmp -s "$work/err.1" "$work/err.$(nproc)" ||
  { echo "outputs differ"; exit 1; }
awk -v a="${best[0]}" -v b="${best[1]}" 'BEGIN { printf "speed-up %.2fx\n", a / b }'
