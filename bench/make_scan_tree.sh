#!/usr/bin/env bash
# Makes a folder tree for the folder-scan benchmark:
#   bench/make_scan_tree.sh DIR [TOP] [SUB] [FILES]
# DIR gets TOP folders of SUB-1 subfolders each (TOP*SUB folders in all),
# each folder FILES empty files, half of them .odt, the rest .txt and .ods.
# Defaults: 100 x 100 folders, 10 files each: 10,000 folders, 100,000 files.
set -euo pipefail
dir=$1
top=${2:-100}
sub=${3:-100}
files=${4:-10}
half=$((files / 2))

mkdir -p "$dir"
cd "$dir"
for ((t = 0; t < top; t++)); do
  d=$(printf 'Folder%03d' "$t")
  mkdir -p "$d"
  for ((s = 1; s < sub; s++)); do mkdir "$d/$(printf 'Sub%03d' "$s")"; done
  names=()
  for ((f = 0; f < files; f++)); do
    if ((f < half)); then
      names+=("$(printf 'Letter %02d.odt' "$f")")
    elif ((f % 2)); then
      names+=("$(printf 'notes-%02d.txt' "$f")")
    else
      names+=("$(printf 'Sheet%02d.ods' "$f")")
    fi
  done
  # One touch per top folder keeps the set-up quick.
  targets=()
  for folder in "$d" "$d"/Sub*; do
    for n in "${names[@]}"; do targets+=("$folder/$n"); done
  done
  touch "${targets[@]}"
done
