#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets, and runs
# every test with CTest, the Windows programs through wine64 under Xvfb in a
# fresh Wine prefix. Exits non-zero when any test fails.
# Usage: scripts/test.sh [ctest arguments...]
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine.sh"

vardel_build
"$top/scripts/static_checks.sh" "$build"  # clang builds, clang-tidy, layout
vardel_wine_start

cd "$build/x86_64"
# Every test has its own time limit (tests/CMakeLists.txt); --timeout is for
# one that has none.
vardel_on_display ctest --output-on-failure --timeout 120 "$@"
