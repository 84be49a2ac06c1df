#!/usr/bin/env bash
# Builds both targets, makes a deep tree (11,111 folders, 100,000 sparse
# files) and a wide one (20 folders of 5,000 files), and times the folder
# size pass (no worker, 1 and N) against the bare platform loop on
# both under wine64 and Xvfb, with the longest pump gap while the dialog
# shows and the time from a cancel to the end of the pass.
# Usage: scripts/benchmark_walk.sh [runs] [workers]   (default 5, the processor count)
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine.sh"
runs=${1:-5}
workers=${2:+--workers $2}

vardel_build
vardel_wine_start

"$top/tools/trees/make_tree.sh" deep "$VARDEL_RUN_DIR/deep"
"$top/tools/trees/make_tree.sh" wide "$VARDEL_RUN_DIR/wide"
deep=$(wine64 winepath -w "$VARDEL_RUN_DIR/deep")
wide=$(wine64 winepath -w "$VARDEL_RUN_DIR/wide")
wineserver -w

# shellcheck disable=SC2086  # $workers is empty or two words
vardel_wine_program "$build/x86_64/bin/walk_benchmark.exe" "$deep" "$wide" --runs "$runs" $workers
