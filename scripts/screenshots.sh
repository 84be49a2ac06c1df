#!/usr/bin/env bash
# Makes the README's pictures with the host stand-in under Xvfb:
#   docs/host-window.png      the host's window after a run on the demo tree
#   docs/progress-dialog.png  the progress dialog 1.5 s into a long run
# The long run walks a folder whose symbolic links lead back into it (Wine
# shows them as ordinary folders), so it never ends by itself: the stand-in
# presses the dialog's cancel button after 4 s.
# The texts are Japanese: without a Japanese font they come out as boxes, so
# one is installed when fontconfig knows none.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "$(fc-list :lang=ja 2>/dev/null)" ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "screenshots: installing fonts-ipafont-gothic" >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    fonts-ipafont-gothic >/dev/null
fi

mkdir -p "$top/docs"
"$top/scripts/demo.sh" --screenshot "$top/docs/host-window.png"

loop=$(mktemp -d "${TMPDIR:-/tmp}/vardel-loop.XXXXXX")
trap 'rm -rf "$loop"' EXIT
mkdir -p "$loop/circles"
ln -s ../circles "$loop/circles/left"
ln -s ../circles "$loop/circles/right"
head -c 4096 /dev/zero >"$loop/circles/data.bin"
"$top/scripts/demo.sh" "$loop" --dialog-screenshot "$top/docs/progress-dialog.png" \
  --cancel-after 4000
