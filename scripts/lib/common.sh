# Sourced first by the scripts in scripts/: strict mode, and where things are.
# After sourcing: top (the checkout), build (the build root: VARDEL_BUILD_DIR
# or build/ in the checkout) and jobs (how many compilers and linkers a build
# runs at once: the processor count).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${VARDEL_BUILD_DIR:-$top/build}
jobs=$(nproc 2>/dev/null || echo 2)

# Builds both targets into the build root, installing what is missing first.
vardel_build() {
  "$top/scripts/build.sh" "$build"
}

# Builds what the demo runs (the x86_64 Vardel.dll and the host stand-in)
# into the build root, installing what is missing first.
vardel_build_demo() {
  "$top/scripts/build.sh" --demo "$build"
}
