#!/usr/bin/env bash
# Checks the 32-bit product as a file: its export table (names, ordinals),
# the bytes each export removes from the stack on return, that it imports
# nothing but the system's own DLLs, and the oldest Windows that its PE header
# names (OS and subsystem version).
# Usage: check_i686_exports.sh path/to/i686/Vardel.dll WINDOWS_VERSION   (6.1: Windows 7)
set -uo pipefail
export LC_ALL=C  # objdump output is parsed below
dll=${1:-}
windows=${2:-}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
fail() { echo "FAIL: $*"; status=1; }
status=0

if [ -z "$dll" ] || [ ! -f "$dll" ]; then
  echo "FAIL: no 32-bit DLL to check (got '${dll}')"; exit 1
fi
headers=$("$objdump" -p "$dll") || { echo "FAIL: objdump cannot read $dll"; exit 1; }
grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit PE image"

# "MajorOSystemVersion	6": the loader's and the user's word on what it needs.
header_version() {  # field prefix: MajorOSystem, MinorSubsystem, ...
  awk -v field="${1}Version" '$1 == field { print $2 }' <<<"$headers"
}
for kind in OSystem Subsystem; do
  found=$(header_version "Major$kind").$(header_version "Minor$kind")
  if [ "$found" = "$windows" ]; then echo "ok: $kind version $found"
  else fail "$kind version in the PE header is $found, expected '${windows}'"; fi
done

# "[   0] +base[   1] 14b0 Export RVA": ordinal and address of each export.
image_base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$headers")
declare -A rva_by_ordinal
while read -r ordinal rva; do rva_by_ordinal[$ordinal]=$rva; done < <(
  sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' <<<"$headers" |
    sed -n 's/^.*+base\[ *\([0-9]*\)\] \([0-9a-f]*\) Export RVA.*$/\1 \2/p')
# "[   0] GetFunctionInfo": the name table gives each name its ordinal minus the base.
ordinal_base=$(awk '$1 == "Ordinal" && $2 == "Base" { print $3; exit }' <<<"$headers")
[ -n "$ordinal_base" ] || { echo "FAIL: no export table in $dll"; exit 1; }
declare -A ordinal_by_name
while read -r index name; do ordinal_by_name[$name]=$((index + ordinal_base)); done < <(
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
    sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \([^ ]*\)$/\1 \2/p')

grep -qE '^Name[[:space:]]+[0-9a-f]+ Vardel\.dll$' <<<"$headers" || fail "export table does not name Vardel.dll"
[ "${#ordinal_by_name[@]}" -eq 2 ] || fail "expected exactly 2 named exports, found: ${!ordinal_by_name[*]}"
[ "${#rva_by_ordinal[@]}" -eq 2 ] || fail "expected exactly 2 export addresses"

disassembly=$("$objdump" -d --no-show-raw-insn "$dll")
check_export() {  # name ordinal popped-bytes
  local name=$1 ordinal=$2 popped=$3
  [ "${ordinal_by_name[$name]:-}" = "$ordinal" ] ||
    { fail "$name should be ordinal $ordinal, is '${ordinal_by_name[$name]:-missing}'"; return; }
  local rva=${rva_by_ordinal[$ordinal]:-}
  [ -n "$rva" ] || { fail "no address for ordinal $ordinal"; return; }
  local address
  address=$(printf '%x' $((0x$image_base + 0x$rva)))
  # The function's code. With symbols: from its label to the blank line that
  # ends it, and the part that the compiler moved out of line (its ".cold"
  # block), if any. Stripped, as the product is: from its address to its first
  # return (a stdcall function cannot leave by a jump to another's code).
  local label body
  label=$(grep -oE "^0*${address} <[^>.][^>]*>:" <<<"$disassembly" | sed -E 's/^[0-9a-f]+ <(.*)>:$/\1/')
  if [ -n "$label" ]; then
    body=$(awk -v a="<${label}>:" -v b="<${label}.cold>:" \
      'index($0, a) || index($0, b) { on = 1; next } on && /^$/ { on = 0 } on' <<<"$disassembly")
  else
    body=$("$objdump" -d --no-show-raw-insn --start-address=0x$address \
      --stop-address=$((0x$address + 512)) "$dll" |
      awk '/^[[:space:]]*[0-9a-f]+:[[:space:]]+((rep|repz|bnd|notrack)[[:space:]]+)*ret[lw]?([[:space:]]|$)/ { print; exit } { print }')
  fi
  [ -n "$body" ] || { fail "$name: no code at 0x$address"; return; }
  # Every return instruction, prefixed ones ("repz ret") included.
  local returns
  returns=$(grep -E '^\s*[0-9a-f]+:\s+((rep|repz|bnd|notrack)\s+)*ret[lw]?(\s|$)' <<<"$body")
  [ -n "$returns" ] || { fail "$name: no return instruction"; return; }
  local expected operand wrong=0
  expected=$(printf '$0x%x' "$popped")
  while read -r line; do
    operand=$(sed -E 's/^.*\sret[lw]?\s*//' <<<"$line")
    [ "$operand" = "$expected" ] ||
      { fail "$name returns with 'ret ${operand:-(nothing)}', expected 'ret $expected'"; wrong=1; }
  done <<<"$returns"
  [ "$wrong" -eq 0 ] || return
  echo "ok: $name ordinal $ordinal at 0x$address, every return pops $popped bytes"
}
check_export GetFunctionInfo 1 12
check_export DoProcess 2 4

allowed='^(kernel32|user32|advapi32|version|shlwapi|gdi32|msvcrt)\.dll$'
while read -r imported; do
  if grep -qiE "$allowed" <<<"$imported"; then echo "ok: imports $imported"
  else fail "imports $imported, which is not a system DLL"; fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")

exit $status
