#!/usr/bin/env bash
# The release zip as a user receives it, packed twice from the build that the
# test command made (scripts/release_zip.sh, the packing half of
# scripts/package.sh): its entries, the two DLLs, its name against the DLL's
# version resource, the guide's encoding and sections, the licence, and the
# same bytes from a second packing in another time zone and umask.
# Usage: package_test.sh BUILD_ROOT WINDOWS_VERSION   (holding i686/ and x86_64/;
#   the oldest Windows that the DLLs' headers must name, 6.1 for Windows 7)
set -uo pipefail
export LC_ALL=C  # byte-wise comparisons of the UTF-8 texts below
top=$(cd "$(dirname "$0")/../.." && pwd)
root=${1:?usage: package_test.sh BUILD_ROOT WINDOWS_VERSION}
windows=${2:?usage: package_test.sh BUILD_ROOT WINDOWS_VERSION}
work=$(mktemp -d "${TMPDIR:-/tmp}/vardel-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

zip=$("$top/scripts/release_zip.sh" "$root" "$work/first") || { echo "FAIL: packing failed"; exit 1; }
echo "packed $zip"
[ "$(ls "$work/first")" = "$(basename "$zip")" ] || fail "the output folder holds $(ls "$work/first" | tr '\n' ' ')"

# Exactly these entries, in this order, and no folder entries.
expected_entries=$'Vardel.dll\nx64/Vardel.dll\nVardel.txt\nLICENSE'
entries=$(unzip -Z1 "$zip") || fail "unzip cannot list the zip"
[ "$entries" = "$expected_entries" ] || fail "entries are: $(tr '\n' ' ' <<<"$entries")"
# Every entry: the last commit's time (a DOS time counts in steps of two
# seconds, rounded up), mode 0644, no extra field.
commit_time=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}
commit_time=$(TZ=UTC0 date -d "@$(( (commit_time + 1) / 2 * 2 ))" '+%Y %b %-d %H:%M:%S')
details=$(zipinfo -v "$zip")
[ "$(grep -c "file last modified on (DOS date/time): *$commit_time\$" <<<"$details")" -eq 4 ] ||
  fail "not every entry carries the last commit's time ($commit_time UTC): $(grep 'DOS date' <<<"$details")"
[ "$(grep -c 'Unix file attributes (100644 octal)' <<<"$details")" -eq 4 ] || fail "not every entry has mode 0644"
[ "$(grep -c 'length of extra field: *0 bytes' <<<"$details")" -eq 4 ] || fail "an entry carries extra fields"

mkdir "$work/x"
unzip -q "$zip" -d "$work/x" || fail "unzip cannot extract the zip"

# The DLLs: the build's own, the top one 32-bit with the product's exports,
# the x64 one 64-bit.
cmp -s "$work/x/Vardel.dll" "$root/i686/bin/Vardel.dll" || fail "Vardel.dll is not the i686 build"
cmp -s "$work/x/x64/Vardel.dll" "$root/x86_64/bin/Vardel.dll" || fail "x64/Vardel.dll is not the x86_64 build"
headers32=$(TZ=UTC0 i686-w64-mingw32-objdump -p "$work/x/Vardel.dll")
headers64=$(TZ=UTC0 x86_64-w64-mingw32-objdump -p "$work/x/x64/Vardel.dll")
grep -qE '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)$' <<<"$headers32" || fail "Vardel.dll is not PE32"
grep -qE '^Magic[[:space:]]+020b[[:space:]]+\(PE32\+\)$' <<<"$headers64" || fail "x64/Vardel.dll is not PE32+"
# The same sources give the same DLLs: no link time in their headers.
for headers in "$headers32" "$headers64"; do
  grep -qE '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    fail "a DLL carries its link time: $(grep '^Time/Date' <<<"$headers")"
done
exports_log=$(bash "$top/tests/check_i686_exports.sh" "$work/x/Vardel.dll" "$windows") ||
  fail "Vardel.dll: $exports_log"
exports64=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' <<<"$headers64" |
  sort | tr '\n' ' ')
[ "$exports64" = "DoProcess GetFunctionInfo " ] || fail "x64/Vardel.dll exports: $exports64"
# The x64 one names the same oldest Windows as the 32-bit one (which the export
# check above has checked).
for kind in OSystem Subsystem; do
  found=$(awk -v major="Major${kind}Version" -v minor="Minor${kind}Version" \
    '$1 == major { a = $2 } $1 == minor { b = $2 } END { print a "." b }' <<<"$headers64")
  [ "$found" = "$windows" ] || fail "x64/Vardel.dll: $kind version $found, expected $windows"
done

# The name's version against the version resource, read with binutils' own
# resource reader rather than the packer's.
resources=$(i686-w64-mingw32-windres -i "$work/x/Vardel.dll" -O rc) || fail "windres cannot read Vardel.dll"
dotted() { sed -n "s/^ *$1 \([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)\$/\1.\2.\3.\4/p" <<<"$resources"; }
file_version=$(dotted FILEVERSION)
product_version=$(dotted PRODUCTVERSION)
[ -n "$file_version" ] || fail "no FILEVERSION in Vardel.dll"
[ "$file_version" = "$product_version" ] || fail "file version $file_version, product version $product_version"
version=${file_version%.*}
[ "$(basename "$zip")" = "Vardel-$version.zip" ] || fail "zip named $(basename "$zip"), DLL version $file_version"
copyright=$(sed -n 's/^ *VALUE "LegalCopyright", "\(.*\)"$/\1/p' <<<"$resources")
[ -n "$copyright" ] || fail "no LegalCopyright in Vardel.dll"

# The packer's version reader, on libraries whose numbers differ from each
# other and between file and product version.
bin=$root/x86_64/bin
while read -r library expected; do
  got=$("$top/scripts/dll_version.pl" "$bin/$library" 2>&1)
  [ "$got" = "${expected//_/ }" ] || fail "dll_version.pl $library: '$got', expected '${expected//_/ }'"
done <<'EOF'
fixture_version_2_0_5_9.dll 2.0.5.9_2.0.5.9
fixture_version_1_12_3_0.dll 3.4.5.6_1.12.3.0
EOF
[ "$("$top/scripts/dll_version.pl" "$work/x/Vardel.dll")" = "$file_version $product_version" ] ||
  fail "dll_version.pl and windres read Vardel.dll differently"
"$top/scripts/dll_version.pl" "$bin/fixture_no_version.dll" >/dev/null 2>&1 &&
  fail "dll_version.pl reads a version from a library without one"

# Text for Notepad: CRLF at the end of every line and of the file, the guide
# with a byte-order mark and valid UTF-8, the licence plain ASCII.
check_windows_text() {  # file name bom|no-bom
  local file=$1 name=$2
  if [ "$3" = bom ]; then
    [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' \n')" = efbbbf ] || fail "$name does not start with a UTF-8 byte-order mark"
  else
    [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' \n')" != efbbbf ] || fail "$name starts with a byte-order mark"
  fi
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "$name does not end with CRLF"
  local lf crlf cr
  lf=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file")
  cr=$(tr -cd '\r' <"$file" | wc -c)
  [ "$lf" -eq "$crlf" ] && [ "$cr" -eq "$crlf" ] || fail "$name: $lf line feeds, $cr carriage returns, $crlf CRLF"
  iconv -f UTF-8 -t UTF-16LE "$file" >/dev/null 2>&1 || fail "$name is not valid UTF-8"
}
guide=$work/x/Vardel.txt
check_windows_text "$guide" Vardel.txt bom
check_windows_text "$work/x/LICENSE" LICENSE no-bom
! grep -q '[^[:print:][:space:]]' "$work/x/LICENSE" || fail "LICENSE is not plain ASCII"

# Both say what the repository's texts say, line for line.
text=$(sed -e '1s/^\xef\xbb\xbf//' -e 's/\r$//' "$guide")
[ "$text" = "$(cat "$top/docs/Vardel.txt")" ] || fail "Vardel.txt differs from docs/Vardel.txt"
[ "$(tr -d '\r' <"$work/x/LICENSE")" = "$(cat "$top/LICENSE")" ] || fail "LICENSE differs from the repository's"

# The guide's sections, in order, as headings of their own.
headings=$(grep '^■' <<<"$text" | tr '\n' ' ')
[ "$headings" = "■ 概要 ■ 動作環境 ■ インストール ■ アンインストール ■ 使い方 ■ 表示 ■ 注意 ■ 履歴 ■ ライセンス " ] ||
  fail "the guide's headings are: $headings"
# Its newest history entry is this version.
newest=$(sed -n '/^■ 履歴$/,/^■/{/^[0-9]/{p;q}}' <<<"$text")
[ "${newest%% *}" = "$version" ] || fail "the guide's newest history entry is '$newest', the DLL is $version"
grep -qF 'x64\Vardel.dll' <<<"$text" || fail "the guide does not name x64\\Vardel.dll"
grep -qF '「フォルダサイズの計算」' <<<"$text" || fail "the guide does not name the command"

# The licence: MIT, with the version resource's copyright line.
[ "$(head -n 1 "$work/x/LICENSE")" = $'MIT License\r' ] || fail "LICENSE is not the MIT licence"
grep -qxF "$copyright"$'\r' "$work/x/LICENSE" || fail "LICENSE lacks the line '$copyright'"
grep -qxF "$copyright" <<<"$text" || fail "the guide lacks the line '$copyright'"

# The same tree, packed again where the clock's zone and the umask differ,
# gives the same bytes.
second=$(umask 077; TZ=Asia/Tokyo "$top/scripts/release_zip.sh" "$root" "$work/second") ||
  fail "the second packing failed"
cmp "$zip" "$second" || fail "two packings of the same tree differ"

unzip -lv "$zip"
sha256sum "$zip" "$second"
[ "$status" -eq 0 ] && echo "ok: the release zip"
exit $status
