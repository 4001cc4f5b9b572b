#!/usr/bin/env bash
# Regenerates the committed seed corpus under fuzz/corpus/ from the shared
# document corpus (QUILL_CORPUS_DIR, default ../shared/corpus), the sample
# documents and a few hand-made snippets. Small on purpose: the fuzzer
# grows its own working corpus from these.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
corpus=${QUILL_CORPUS_DIR:-$here/../../shared/corpus}
out=$here/corpus
rm -rf "$out"
mkdir -p "$out"/{odt_package_fuzz,content_xml_fuzz,flat_xml_fuzz,plain_text_fuzz,extract_fuzz,paths_fuzz,cipher_fuzz}

packages=(odfpy/nasty.odt odftoolkit/simple-list_MSO14.odt odftoolkit/sections.odt
  ooopy/test.sxw odftoolkit/textTestTemplate.ott odftoolkit/mergedCells.odt
  odftoolkit/changeTracked.odt odftoolkit/footnote.odt odftoolkit/subTables3-nested.odt
  pandoc/trackedChanges.odt odftoolkit/PasswordProtected.odt ooopy/carta.stw
  odftoolkit/_annotation.odt pandoc/unicode.odt odftoolkit/TextLineBreakText.odt)
for doc in "${packages[@]}"; do
  name=$(echo "$doc" | tr '/' '-')
  cp "$corpus/$doc" "$out/odt_package_fuzz/$name"
  # content.xml behind a first byte that picks the piece size.
  { printf '\x10'; unzip -p "$corpus/$doc" content.xml 2>/dev/null || true; } \
    >"$out/content_xml_fuzz/${name%.*}.xml"
done
cp "$here"/../samples/Samples/Conference-Speakers.odt "$out/odt_package_fuzz/"

for doc in libreoffice-core/midnight_redline.fodt libreoffice-core/italics-in-comment.fodt \
    fodt-deautostyler/grocery_list.fodt; do
  cp "$corpus/$doc" "$out/flat_xml_fuzz/$(basename "$doc")"
done
cat >"$out/flat_xml_fuzz/entity.fodt" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE office:document [<!ENTITY a "ann@example.org">]>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text><text:p>&a;</text:p></office:text></office:body></office:document>
XML
cat >"$out/flat_xml_fuzz/repeated.fodt" <<'XML'
<?xml version="1.0"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:text><table:table><table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="2"><text:p>a<text:s text:c="3"/>b<text:tab/>c<text:line-break/>bob@example.com</text:p></table:table-cell></table:table-row></table:table><text:p>x</text:p></office:text></office:body></office:document>
XML
printf '<html><body><p>ann@example.org</p></body></html>' >"$out/flat_xml_fuzz/html.html"
printf '<\x80\x81 not xml' >"$out/flat_xml_fuzz/not-xml.txt"

printf 'Ann <ann@example.org>\r\nBob bob@example.com.\nCarol\rcarol@example.net\n' >"$out/plain_text_fuzz/utf8.txt"
printf '\xef\xbb\xbfcaf\xc3\xa9 x@y.org\n' >"$out/plain_text_fuzz/utf8-bom.txt"
printf '\xff\xfea\x00@\x00b\x00.\x00c\x00d\x00\r\x00\n\x00' >"$out/plain_text_fuzz/utf16le.txt"
printf '\xfe\xff\x00a\x00@\x00b\x00.\x00c\x00d' >"$out/plain_text_fuzz/utf16be.txt"
printf 'caf\xe9 \x80 \x93quoted\x94 d@e.fr\r\n' >"$out/plain_text_fuzz/cp1252.txt"

printf 'mailto:ann@example.org; <Bob@Example.COM> ann@EXAMPLE.org. x@[192.168.0.1] a@b.c first+tag@example.org "q@w.er"\r\n\ttab@tab.tab\r' >"$out/extract_fuzz/mixed.txt"
printf 'a.b.c@d.e.f.gh @. .@ @@..' >"$out/extract_fuzz/edges.txt"

printf '//home//user///docs/a.odt\0*.odt' >"$out/paths_fuzz/doubled"
printf 'file:///tmp/a%%20b.odt\0*.*' >"$out/paths_fuzz/url"
printf 'R\xc3\xa9sum\xc3\xa9.ODT\0*.odt' >"$out/paths_fuzz/case"
printf 'a?b\nc.txt\0a?b*' >"$out/paths_fuzz/odd"

printf '\x00/home/user/Samples/A.odt|/home/user/Samples/B.odt' >"$out/cipher_fuzz/list"
printf '\x01\x03key\xff\xfe\x80 text' >"$out/cipher_fuzz/own-key"
du -sh "$out"
