#!/usr/bin/env bash
# Builds Vardel.dll twice from the same sources:
#   build/i686/bin/Vardel.dll    the product, for the 32-bit host
#   build/x86_64/bin/Vardel.dll  the 64-bit build, with the tests and tools
# With --demo, only what scripts/demo.sh runs: the x86_64 Vardel.dll and the
# host stand-in beside it (build/x86_64/bin/host_standin.exe), configured as
# the full build configures them. With --i686 or --x86_64, that build alone
# (the x86_64 build after the i686 one, whose exports its tests check).
# Usage: scripts/build.sh [--demo | --i686 | --x86_64] [build-root]
#        (default root: VARDEL_BUILD_DIR or build/)
# By hand, the same: cmake --preset i686 && cmake --build --preset i686, then
# the same with x86_64.
source "$(dirname "$0")/lib/common.sh"
targets=()
sides=(i686 x86_64)
case "${1-}" in
  --demo) targets=(--target Vardel host_standin); sides=(x86_64); shift ;;
  --i686) sides=(i686); shift ;;
  --x86_64) sides=(x86_64); shift ;;
esac
root=${1:-$build}

"$top/scripts/setup.sh"

# The presets of CMakePresets.json hold the settings (toolchain, release, tests
# and tools off for i686); -B and -D given here take precedence over them, so
# any build root works. A build preset knows only its preset's folder: build
# by folder.
built=()
for side in "${sides[@]}"; do
  if [ "$side" = i686 ]; then
    cmake -S "$top" --preset i686 -B "$root/i686" >/dev/null
    cmake --build "$root/i686" --parallel "$jobs" >/dev/null
    built+=("$root/i686/bin/Vardel.dll")
  else
    cmake -S "$top" --preset x86_64 -B "$root/x86_64" \
      -DVARDEL_I686_DLL="$root/i686/bin/Vardel.dll" >/dev/null
    cmake --build "$root/x86_64" --parallel "$jobs" ${targets[@]+"${targets[@]}"} >/dev/null
    built+=("$root/x86_64/bin/Vardel.dll")
    [ ${#targets[@]} -eq 0 ] || built+=("$root/x86_64/bin/host_standin.exe")
  fi
done
if [ ${#built[@]} -eq 1 ]; then
  echo "built ${built[0]}"
else
  echo "built ${built[0]} and ${built[1]}"
fi
