#!/usr/bin/env bash
# The release command: installs what is missing, builds both targets in
# release form (as scripts/build.sh does) and writes the zip that users
# download, dist/Vardel-<version>.zip (scripts/release_zip.sh says what it
# holds). Prints the zip's path.
# Usage: scripts/package.sh [build-root [output-folder]]
#   (default: VARDEL_BUILD_DIR or build/, and dist/)
source "$(dirname "$0")/lib/common.sh"
root=$(realpath -m "${1:-$build}")
out=$(realpath -m "${2:-$top/dist}")

"$top/scripts/build.sh" "$root" >&2
"$top/scripts/release_zip.sh" "$root" "$out"
