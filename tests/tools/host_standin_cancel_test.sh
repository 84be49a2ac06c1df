#!/usr/bin/env bash
# The stand-in on a run that lasts seconds: a tree whose folder b holds
# 20,000 folders (tools/trees/make_tree.sh long). The progress dialog must
# appear, be photographed 1.5 s into the run, and its cancel button pressed
# at 2.5 s must end the run with b shown as cancelled, a walked before it and
# c never walked, walked whole or cancelled too (a worker that finds none of
# b's folders queued takes c's), never a part of its figures.
# Usage: host_standin_cancel_test.sh HOST_STANDIN_EXE LONG_TREE   (under Wine and X;
#   VARDEL_WINE names the Wine to run it with, wine64 when unset)
set -euo pipefail
standin=$1
tree=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vardel-cancel.XXXXXX")
trap 'rm -rf "$work"' EXIT

wine=${VARDEL_WINE:-wine64}  # the build's Wine: wine64, or the emulated 32-bit one
status=0
"$wine" "$standin" --cancel-after 2500 --dialog-screenshot "$("$wine" winepath -w "$work/dialog.png")" \
  "$("$wine" winepath -w "$tree")" >"$work/output.txt" 2>&1 || status=$?
cat "$work/output.txt"

failed=0
check() {
  if ! grep -qxF -- "$1" "$work/output.txt"; then
    echo "FAILED: no line \"$1\"" >&2
    failed=1
  fi
}
[ "$status" -eq 0 ] || { echo "FAILED: exit status $status, expected 0" >&2; failed=1; }
check "b     <中止>  中止"
check "a      <100>  1files/0dirs"
if ! grep -qxF -- "c        <0>  0files/0dirs" "$work/output.txt" &&
   ! grep -qxF -- "c      <200>  1files/0dirs" "$work/output.txt" &&
   ! grep -qxF -- "c     <中止>  中止" "$work/output.txt"; then
  echo "FAILED: c neither unwalked, walked whole nor cancelled" >&2
  failed=1
fi
check "the progress dialog's cancel button was pressed"
check "DoProcess returned 1"
# A PNG: its eight signature bytes, then more than a header's worth of data.
if [ "$(head -c 8 "$work/dialog.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != \
     "89504e470d0a1a0a" ] || [ "$(stat -c %s "$work/dialog.png")" -lt 500 ]; then
  echo "FAILED: no PNG of the progress dialog" >&2
  failed=1
fi
exit $failed
