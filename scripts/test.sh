#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets, and runs
# every test with CTest, the Windows programs through wine64 under Xvfb in a
# fresh Wine prefix. Exits non-zero when any test fails.
# Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VARDEL_BUILD_DIR:-$top/build}

"$top/scripts/build.sh" "$build"
"$top/scripts/static_checks.sh" "$build"  # clang builds, clang-tidy, layout

source "$top/scripts/wine_env.sh"
trap vardel_wine_cleanup EXIT
vardel_wine_prepare

cd "$build/x86_64"
# Every test has its own time limit (tests/CMakeLists.txt); --timeout is for
# one that has none.
xvfb-run -a -s '-screen 0 1280x1024x24' \
  ctest --output-on-failure --timeout 120 "$@"
