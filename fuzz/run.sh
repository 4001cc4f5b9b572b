#!/usr/bin/env bash
# Runs every fuzz target of a QUILL_FUZZ build for FUZZ_SECONDS each (60 by
# default), starting from the committed seeds. Fails when any target finds a
# crash, a leak, a hang (FUZZ_TIMEOUT seconds for one input) or runs out of
# memory; the input that did it is kept in BUILD/fuzz-findings/ to become a
# regression input under tests/fixtures/fuzz/<target>/.
#   fuzz/run.sh BUILD [TARGET...]
set -uo pipefail
build=${1:?usage: fuzz/run.sh BUILD [TARGET...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-10}
rss=${FUZZ_RSS_MB:-2048}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$here"/*_fuzz.cc; do targets+=("$(basename "$source" .cc)"); done
fi
findings="$build/fuzz-findings"
mkdir -p "$findings"
failed=()
for target in "${targets[@]}"; do
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  # The work folder first: what the run learns goes there, the seeds stay.
  folders=("$work")
  seeds=$here/corpus/$target
  [ -d "$seeds" ] || seeds=$here/corpus/${target%_fuzz}
  if [ -d "$seeds" ]; then
    folders+=("$seeds")
    echo "== fuzz: $target for ${seconds}s (seeds: fuzz/${seeds#"$here/"})"
  else
    echo "== fuzz: $target for ${seconds}s (no seeds: add fuzz/corpus/$target/)"
  fi
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" \
      -rss_limit_mb="$rss" -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" \
      "${folders[@]}" >"$build/fuzz-$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz-$target.log" | tail -2
  else
    echo "!! fuzz: $target FAILED; the end of its log ($build/fuzz-$target.log):"
    tail -40 "$build/fuzz-$target.log"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}; inputs in $findings/"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s each without a failure"
