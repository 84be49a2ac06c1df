#!/usr/bin/env bash
# Packs a built tree into the release zip, OUTPUT/Vardel-<version>.zip, with
# these entries in this order:
#   Vardel.dll       the i686 product, for the 32-bit host
#   x64/Vardel.dll   the x86_64 build, for a 64-bit host
#   Vardel.txt       the guide (docs/Vardel.txt as UTF-8 with a BOM, CRLF)
#   LICENSE          (CRLF)
# The version is the built DLL's file version, first three numbers (1.1.2.0
# gives Vardel-1.1.2.zip). The same tree gives the same zip byte for byte:
# every entry carries the time of the checkout's last commit (or
# SOURCE_DATE_EPOCH), mode 0644 and no extra fields. Prints the zip's path.
# Usage: scripts/release_zip.sh BUILD_ROOT OUTPUT   (scripts/package.sh builds first)
source "$(dirname "$0")/lib/common.sh"
export LC_ALL=C  # byte-wise text handling below
[ $# -eq 2 ] || { echo "usage: release_zip.sh BUILD_ROOT OUTPUT" >&2; exit 2; }
root=$(realpath -m "$1")
out=$(realpath -m "$2")
fail() { echo "release_zip: $*" >&2; exit 1; }

dll32=$root/i686/bin/Vardel.dll
dll64=$root/x86_64/bin/Vardel.dll
for arch in i686 x86_64; do
  [ -f "$root/$arch/bin/Vardel.dll" ] || fail "no $root/$arch/bin/Vardel.dll: build first (scripts/build.sh)"
  # A debug build keeps its symbols and is no release.
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$root/$arch/CMakeCache.txt" 2>/dev/null) || true
  [ "$type" = Release ] || fail "$root/$arch is a '${type}' build, not Release"
done

# GetFunctionInfo reports the product version to the host and the zip is
# named by the file version: the two, and the two builds, must agree.
read -r version product < <("$top/scripts/dll_version.pl" "$dll32") || fail "cannot read the version of $dll32"
[ "$version" = "$product" ] || fail "file version $version and product version $product differ in $dll32"
read -r version64 product64 < <("$top/scripts/dll_version.pl" "$dll64") || fail "cannot read the version of $dll64"
[ "$version64 $product64" = "$version $product" ] ||
  fail "$dll64 is version $version64, $dll32 is $version: rebuild both"
name=Vardel-${version%.*}.zip

# One time for every entry: the last commit's, in UTC (zip stores local time
# without a zone).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null) ||
    fail "not a git checkout: set SOURCE_DATE_EPOCH to the time for the zip's entries"
fi
stamp=$(TZ=UTC0 date -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M.%S)

stage=$(mktemp -d "${TMPDIR:-/tmp}/vardel-release.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/x64"
cp "$dll32" "$stage/Vardel.dll"
cp "$dll64" "$stage/x64/Vardel.dll"
# Text for Notepad on any Windows: CRLF, and for the guide a byte-order mark,
# whatever line ends the checkout has.
to_windows_text() {  # source target bom
  { [ "$3" = bom ] && printf '\357\273\277'
    sed -e '1s/^\xef\xbb\xbf//' -e 's/\r$//' -e 's/$/\r/' "$1"; } >"$2"
}
to_windows_text "$top/docs/Vardel.txt" "$stage/Vardel.txt" bom
to_windows_text "$top/LICENSE" "$stage/LICENSE" no-bom
entries=(Vardel.dll x64/Vardel.dll Vardel.txt LICENSE)
(cd "$stage" && chmod 0644 "${entries[@]}" && TZ=UTC0 touch -t "$stamp" "${entries[@]}")

# -X: no extra fields (owner, precise times); -D: no folder entries; names in
# the order given. A new file each time: zip updates an existing one.
(cd "$stage" && TZ=UTC0 zip -q -X -D -9 "$stage/$name" "${entries[@]}")
mkdir -p "$out"
mv -f "$stage/$name" "$out/$name"
echo "$out/$name"
