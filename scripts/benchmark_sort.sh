#!/usr/bin/env bash
# Builds both targets and times the sort by size through a real list view
# under wine64 and Xvfb, in a throwaway Wine prefix like the tests'.
# Usage: scripts/benchmark_sort.sh [runs]
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine.sh"

vardel_build
vardel_wine_start
vardel_wine_program "$build/x86_64/bin/sort_benchmark.exe" "$@"
