#!/usr/bin/env bash
# Builds Vardel.dll twice from the same sources:
#   build/i686/bin/Vardel.dll    the product, for the 32-bit host
#   build/x86_64/bin/Vardel.dll  the 64-bit build, with the tests and tools
# Usage: scripts/build.sh [build-root]   (default: build/ in the checkout)
# By hand, the same: cmake --preset i686 && cmake --build --preset i686, then
# the same with x86_64.
source "$(dirname "$0")/lib/common.sh"
root=${1:-$top/build}
jobs=$(nproc 2>/dev/null || echo 2)

"$top/scripts/setup.sh"

# The presets of CMakePresets.json hold the settings (toolchain, release, tests
# and tools off for i686); -B and -D given here take precedence over them, so
# any build root works. A build preset knows only its preset's folder: build
# by folder.
cmake -S "$top" --preset i686 -B "$root/i686" >/dev/null
cmake --build "$root/i686" --parallel "$jobs" >/dev/null

cmake -S "$top" --preset x86_64 -B "$root/x86_64" \
  -DVARDEL_I686_DLL="$root/i686/bin/Vardel.dll" >/dev/null
cmake --build "$root/x86_64" --parallel "$jobs" >/dev/null
echo "built $root/i686/bin/Vardel.dll and $root/x86_64/bin/Vardel.dll"
