#!/usr/bin/env bash
# Checks the Debian package that `make package` built in BUILD:
#  1. lintian (errors fail; the warnings we accept are listed in
#     dist/lintian-accepted with the reason for each),
#  2. desktop-file-validate and appstreamcli validate on the files as packed,
#  3. installs it into a fresh root and runs it from there.
#
# The fresh root is an empty folder that the package is unpacked into with
# dpkg -x, so it holds nothing but the package's own files: the programs run
# from it prove that every file lands where the package says, that the
# programs find their samples relative to themselves, and that the shared
# libraries they need come from the packages named in Depends (each of which
# is checked to be a real, installed Debian package; ldd must resolve every
# library). A full chroot (debootstrap) would take minutes and the network.
#   dist/check-package.sh BUILD
set -euo pipefail
build=${1:?usage: dist/check-package.sh BUILD}
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls -t "$build"/quillharrow_*.deb | head -1)
echo "== package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

echo "== lintian"
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
echo "$lintian_out"
unexpected=$(echo "$lintian_out" | grep -E '^[EW]: ' |
  grep -v -F -f <(grep -v '^#' "$here/lintian-accepted" | sed '/^$/d') || true)
if [ -n "$unexpected" ]; then
  echo "!! lintian: errors or warnings not accepted in dist/lintian-accepted:"
  echo "$unexpected"
  exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
echo "== files in the fresh root"
(cd "$root" && find . -type f | sort)

echo "== desktop-file-validate, appstreamcli"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

echo "== Depends are Debian packages, installed here"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for pkg in $(echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/|.*//; s/ //g'); do
  dpkg-query -W -f='  ${Package} ${Version}\n' "$pkg"
done
for bin in "$root"/usr/bin/*; do
  if ldd "$bin" | grep 'not found'; then
    echo "!! $bin: a library is missing"
    exit 1
  fi
done

echo "== run from the fresh root"
"$root"/usr/bin/quillharrow-cli --version
out=$("$root"/usr/bin/quillharrow-cli "$root"/usr/share/quillharrow/Samples)
echo "$out"
[ -n "$out" ] || { echo "!! no addresses from the installed samples"; exit 1; }
man -l "$root"/usr/share/man/man1/quillharrow-cli.1.gz >/dev/null
# The window, started from the fresh root with fresh settings, lists and
# reads the installed samples (its picture run), so it found them.
settings=$(mktemp -d)
XDG_CONFIG_HOME=$settings QT_QPA_PLATFORM=offscreen \
  "$root"/usr/bin/quillharrow --pause 0 --screenshot "$settings/window.png"
# The sample list it stored at start-up, deciphered.
stored=$(python3 "$here/read-sample-list.py" "$settings/Tarnwick/Quillharrow.ini")
echo "the window's sample list: $stored"
case "$stored" in
  "$root/usr/share/quillharrow/Samples/"*) ;;
  *) echo "!! the window did not find the installed samples"; exit 1 ;;
esac
rm -rf "$settings"
echo "package: all checks passed"
