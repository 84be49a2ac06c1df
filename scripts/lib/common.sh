# Sourced first by the scripts in scripts/: strict mode, and where things are.
# After sourcing: top (the checkout) and build (the build root: VARDEL_BUILD_DIR
# or build/ in the checkout).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${VARDEL_BUILD_DIR:-$top/build}

# Builds both targets into the build root, installing what is missing first.
vardel_build() {
  "$top/scripts/build.sh" "$build"
}
