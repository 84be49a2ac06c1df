#!/usr/bin/env bash
# Makes the README's pictures with the host stand-in under Xvfb:
#   docs/host-window.png      the host's window after a run on the demo tree
#   docs/progress-dialog.png  the progress dialog 1.5 s into a long run
#   docs/list-filling.png     the host's window 1.5 s into a run over small
#                             folders and one large one, the dialog over it
# The long runs walk a tree of 20,000 folders (tools/trees/make_tree.sh
# long), which takes seconds: the stand-in presses the dialog's cancel button
# after 2.5 s.
# The texts are Japanese: they are drawn in the project's Japanese font, the
# one every Wine run of the project sees (scripts/lib/wine_settings.sh),
# which the demo's set-up installs.
source "$(dirname "$0")/lib/common.sh"

mkdir -p "$top/docs"
"$top/scripts/demo.sh" --screenshot "$top/docs/host-window.png"

long=$(mktemp -d "${TMPDIR:-/tmp}/vardel-long.XXXXXX")
trap 'rm -rf "$long"' EXIT
"$top/tools/trees/make_tree.sh" long "$long/tree"
"$top/scripts/demo.sh" "$long/tree" --dialog-screenshot "$top/docs/progress-dialog.png" \
  --cancel-after 2500

# Four small folders and, last by name, a large one: the small ones are in the
# list while the large one is summed.
mixed=$long/mixed
"$top/tools/trees/make_tree.sh" long "$mixed/videos"
rm "$mixed/videos.made"  # the tree maker's stamp, not a file of the picture
mkdir -p "$mixed"/{documents/2026,music/album,photos,projects/src}
head -c 48213 /dev/zero >"$mixed/documents/report.pdf"
head -c 7340 /dev/zero >"$mixed/documents/2026/minutes.txt"
for i in 1 2 3; do head -c $((i * 3100000)) /dev/zero >"$mixed/music/album/track0$i.flac"; done
for i in 1 2 3 4 5; do head -c $((i * 812345)) /dev/zero >"$mixed/photos/img_000$i.jpg"; done
head -c 5120 /dev/zero >"$mixed/projects/src/main.cpp"
"$top/scripts/demo.sh" "$mixed" --run-screenshot "$top/docs/list-filling.png" --cancel-after 2500
