#!/usr/bin/env bash
# Each folder of src/ may include only folders of lower layers (or itself).
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
declare -A level=([platform]=0 [model]=1 [office]=2 [extract]=3 [input]=3
                  [output]=4 [samples]=4 [app]=5 [gui]=6 [cli]=6)
status=0
for dir in "$src"/*/; do
  name=$(basename "$dir")
  [[ -v level[$name] ]] || { echo "unknown folder src/$name"; status=1; continue; }
  while IFS= read -r line; do
    file=${line%%:*}
    used=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    [[ -v level[$used] ]] || continue
    if [[ $used != "$name" && ${level[$used]} -ge ${level[$name]} ]]; then
      echo "$file includes $used/, which is not below $name/"
      status=1
    fi
  done < <(grep -rHE '#include "[a-z_]+/' "$dir" || true)
done
exit $status
