#!/bin/sh
# Rebuilds the example documents in samples/Samples from samples/source with
# LibreOffice. Run from anywhere; needs soffice (Debian: libreoffice-writer).
# Documents named *Template* become Writer templates (.ott), the rest .odt.
# LibreOffice can read the old .sxw format but no longer write it, so there
# is no .sxw sample.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$here/source
out_dir=$here/Samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private profile, so a running office or another conversion cannot clash.
soffice_run() {
  if ! soffice -env:UserInstallation="file://$work/profile" --headless \
    --norestore "$@" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    exit 1
  fi
}

mkdir -p "$out_dir"
for html in "$source_dir"/*.html; do
  name=$(basename "$html" .html)
  case $name in
    *Template*) filter='ott:writer8_template'; ext=ott ;;
    *) filter='odt:writer8'; ext=odt ;;
  esac
  # Read as a Writer text document, not a web page.
  soffice_run --infilter="HTML (StarWriter)" --convert-to "$filter" \
    --outdir "$work" "$html"
  mv "$work/$name.$ext" "$out_dir/$name.$ext"
  echo "made Samples/$name.$ext"
done
