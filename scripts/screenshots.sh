#!/usr/bin/env bash
# Makes the README's pictures with the host stand-in under Xvfb:
#   docs/host-window.png      the host's window after a run on the demo tree
#   docs/progress-dialog.png  the progress dialog 1.5 s into a long run
# The long run walks a tree of 20,000 folders (tools/trees/make_tree.sh
# long), which takes seconds: the stand-in presses the dialog's cancel button
# after 2.5 s.
# The texts are Japanese: without a Japanese font they come out as boxes, so
# one is installed when fontconfig knows none.
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/install.sh"

if [ -z "$(fc-list :lang=ja 2>/dev/null)" ]; then
  echo "screenshots: installing fonts-ipafont-gothic" >&2
  vardel_apt_install --no-install-recommends fonts-ipafont-gothic
fi

mkdir -p "$top/docs"
"$top/scripts/demo.sh" --screenshot "$top/docs/host-window.png"

long=$(mktemp -d "${TMPDIR:-/tmp}/vardel-long.XXXXXX")
trap 'rm -rf "$long"' EXIT
"$top/tools/trees/make_tree.sh" long "$long/tree"
"$top/scripts/demo.sh" "$long/tree" --dialog-screenshot "$top/docs/progress-dialog.png" \
  --cancel-after 2500
