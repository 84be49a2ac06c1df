#!/usr/bin/env bash
# The 32-bit half of the test command: builds the test programs and tools for
# i686 beside the product (BUILD/i686-tests, loading a Vardel.dll that must
# equal BUILD/i686/bin/Vardel.dll byte for byte), and runs every test with
# CTest under Debian's 32-bit Wine emulated by qemu-i386, under Xvfb, in a
# fresh copy of the prepared 32-bit prefix, as many programs at once as the
# machine has processors (each on a lane of its own, scripts/lib/
# wine_session.sh). Exits non-zero when any test fails. scripts/test.sh
# builds while the x86_64 tests run (--build), and runs after them (--run).
# Usage: scripts/test_i686.sh [--build | --run] [ctest arguments...]
#        (after scripts/build.sh; without an option, both)
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine_session.sh"
source "$top/scripts/lib/wine32.sh"

steps=both
case "${1-}" in
  --build) steps=build; shift ;;
  --run) steps=run; shift ;;
esac

if [ $steps != run ]; then
  "$top/scripts/setup.sh" --wine32
  cmake -S "$top" --preset i686 -B "$build/i686-tests" \
    -DVARDEL_BUILD_TESTS=ON -DVARDEL_BUILD_TOOLS=ON \
    -DVARDEL_I686_DLL="$build/i686/bin/Vardel.dll" >/dev/null
  cmake --build "$build/i686-tests" --parallel "$jobs" >/dev/null
  echo "built $build/i686-tests"
fi
[ $steps != build ] || exit 0

# A copy of the prefix made at set-up (it takes about 40 s emulated), with
# the settings for a test run already in it.
vardel_wine32_start

# One server for the whole run (scripts/lib/wine_session.sh): an emulated
# client that meets a server still shutting down can stall for minutes. The
# programs side by side on VARDEL_LANES lanes (the processor count unless
# set), each with its own copy of the prefix, server and display.
export VARDEL_LANES=${VARDEL_LANES:-$jobs}
cd "$build/i686-tests"
vardel_wine_session "$top/scripts/wine32_run.sh" ctest --output-on-failure --timeout 600 \
  --parallel "$VARDEL_LANES" --resource-spec-file "$(vardel_wine_lanes_file)" "$@"
