#!/usr/bin/env bash
# The results writers over a million rows: time and peak memory per format.
#   bench/output_bench.sh [BUILD_DIR]
set -euo pipefail
"${1:-build}/bench/output_bench" 1000000
