#!/usr/bin/env bash
# Builds both targets, makes a deep tree (11,111 folders, 100,000 sparse
# files) and a wide one (20 folders of 5,000 files), and times the folder
# walker and the size pass (1 worker and N) against the bare platform loop on
# both under wine64 and Xvfb, with the longest pump gap while the dialog
# shows and the time from a cancel to the end of the pass.
# Usage: scripts/benchmark_walk.sh [runs] [workers]   (default 5, the processor count)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VARDEL_BUILD_DIR:-$top/build}
runs=${1:-5}
workers=${2:+--workers $2}

"$top/scripts/build.sh" "$build"

source "$top/scripts/wine_env.sh"
trap vardel_wine_cleanup EXIT
vardel_wine_prepare

"$top/tools/trees/make_tree.sh" deep "$VARDEL_RUN_DIR/deep"
"$top/tools/trees/make_tree.sh" wide "$VARDEL_RUN_DIR/wide"
deep=$(wine64 winepath -w "$VARDEL_RUN_DIR/deep")
wide=$(wine64 winepath -w "$VARDEL_RUN_DIR/wide")
wineserver -w

xvfb-run -a -s '-screen 0 1280x1024x24' \
  bash -c 'wine64 "$@"; status=$?; wineserver -w; exit $status' run \
  "$build/x86_64/bin/walk_benchmark.exe" "$deep" "$wide" --runs "$runs" $workers
