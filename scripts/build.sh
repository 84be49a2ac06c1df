#!/usr/bin/env bash
# Builds Vardel.dll twice from the same sources:
#   build/i686/bin/Vardel.dll    the product, for the 32-bit host
#   build/x86_64/bin/Vardel.dll  the 64-bit build, with the tests and tools
# Usage: scripts/build.sh [build-root]   (default: build/ in the checkout)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$top/build}
jobs=$(nproc 2>/dev/null || echo 2)

"$top/scripts/setup.sh"

cmake -S "$top" -B "$root/i686" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686.cmake" \
  -DVARDEL_BUILD_TESTS=OFF -DVARDEL_BUILD_TOOLS=OFF >/dev/null
cmake --build "$root/i686" --parallel "$jobs" >/dev/null

cmake -S "$top" -B "$root/x86_64" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-x86_64.cmake" \
  -DVARDEL_I686_DLL="$root/i686/bin/Vardel.dll" >/dev/null
cmake --build "$root/x86_64" --parallel "$jobs" >/dev/null
echo "built $root/i686/bin/Vardel.dll and $root/x86_64/bin/Vardel.dll"
