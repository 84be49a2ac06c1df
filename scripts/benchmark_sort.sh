#!/usr/bin/env bash
# Builds both targets and times the sort by size through a real list view
# under wine64 and Xvfb, in a throwaway Wine prefix like the tests'.
# Usage: scripts/benchmark_sort.sh [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VARDEL_BUILD_DIR:-$top/build}

"$top/scripts/build.sh" "$build"

source "$top/scripts/wine_env.sh"
trap vardel_wine_cleanup EXIT
vardel_wine_prepare

xvfb-run -a -s '-screen 0 1280x1024x24' \
  wine64 "$build/x86_64/bin/sort_benchmark.exe" "$@"
