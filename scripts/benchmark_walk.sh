#!/usr/bin/env bash
# Builds both targets, makes a deep tree (11,111 folders, 100,000 sparse
# files) and a wide one (20 folders of 5,000 files), and times the folder
# walker against the bare platform loop on both under wine64 and Xvfb.
# Usage: scripts/benchmark_walk.sh [runs]   (default 5)
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine.sh"
runs=${1:-5}

vardel_build
vardel_wine_start

"$top/tools/trees/make_tree.sh" deep "$VARDEL_RUN_DIR/deep"
"$top/tools/trees/make_tree.sh" wide "$VARDEL_RUN_DIR/wide"
deep=$(wine64 winepath -w "$VARDEL_RUN_DIR/deep")
wide=$(wine64 winepath -w "$VARDEL_RUN_DIR/wide")
wineserver -w

vardel_wine_program "$build/x86_64/bin/walk_benchmark.exe" "$deep" "$wide" --runs "$runs"
