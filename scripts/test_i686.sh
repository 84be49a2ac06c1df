#!/usr/bin/env bash
# The 32-bit half of the test command: builds the test programs and tools for
# i686 beside the product (BUILD_ROOT/i686-tests, loading a Vardel.dll that
# must equal BUILD_ROOT/i686/bin/Vardel.dll byte for byte), and runs every
# test with CTest under Debian's 32-bit Wine emulated by qemu-i386, under
# Xvfb, in a fresh copy of the prepared 32-bit prefix. Exits non-zero when
# any test fails. scripts/test.sh runs it after the x86_64 tests.
# Usage: scripts/test_i686.sh BUILD_ROOT [ctest arguments...]
#   (BUILD_ROOT/i686 built first, as scripts/build.sh does)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
root=$(realpath -m "$1")
shift
jobs=$(nproc 2>/dev/null || echo 2)

"$top/scripts/setup.sh" --wine32

cmake -S "$top" --preset i686 -B "$root/i686-tests" \
  -DVARDEL_BUILD_TESTS=ON -DVARDEL_BUILD_TOOLS=ON \
  -DVARDEL_I686_DLL="$root/i686/bin/Vardel.dll" >/dev/null
cmake --build "$root/i686-tests" --parallel "$jobs" >/dev/null

source "$top/scripts/wine_env.sh"
source "$top/scripts/lib/wine32.sh"
vardel_wine32_env
end_run() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  vardel_wine32_end_processes "$WINEPREFIX"
  vardel_wine_cleanup
}
trap end_run EXIT
# A copy of the prefix made at set-up (it takes about 40 s emulated), with
# its settings for a test run already in it.
cp -a "$VARDEL_WINE32_PREFIX" "$WINEPREFIX"

# One server for the whole run: an emulated client that meets a server still
# shutting down can stall for minutes. It keeps Wine's own background
# processes (services, devices, the desktop) running too, and those hold the
# output of the program that started them: start them first, with nowhere to
# write, or CTest would wait for the end of a test's output until its time
# limit. Every Wine process has ended before Xvfb does.
"$WINESERVER" -p
cd "$root/i686-tests"
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  "$0" cmd /c exit </dev/null >/dev/null 2>&1
  ctest "$@"
  status=$?
  "$WINESERVER" -k
  "$WINESERVER" -w
  exit $status' "$top/scripts/wine32_run.sh" --output-on-failure --timeout 600 "$@"
