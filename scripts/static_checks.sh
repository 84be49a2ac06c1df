#!/usr/bin/env bash
# The test command's checks of the code itself, before any test runs:
#   clang     builds the library for i686 and x86_64 with clang and lld,
#             warnings as errors (presets clang-i686 and clang-x86_64)
#   tidy      clang-tidy with .clang-tidy over every .cpp file of common/,
#             host/, sizing/, present/ and plugin/, with the i686 build's
#             flags: any finding fails
#   format    the library, the tests and the tools as .clang-format lays
#             them out (scripts/format.sh --check; scripts/format.sh mends)
# Runs all three, then exits non-zero when any failed. Needs what
# scripts/setup.sh installs.
# Usage: scripts/static_checks.sh [build-root]   (default: VARDEL_BUILD_DIR or build/)
source "$(dirname "$0")/lib/common.sh"
root=${1:-$build}

failed=()
timings=()
step() {  # name command...
  local name=$1 start=$SECONDS
  shift
  if ! "$@"; then
    failed+=("$name")
    echo "static checks: $name failed" >&2
  fi
  timings+=("$name $((SECONDS - start)) s")
}

clang_builds() {
  local arch
  for arch in i686 x86_64; do
    cmake -S "$top" --preset "clang-$arch" -B "$root/clang-$arch" >/dev/null &&
      cmake --build "$root/clang-$arch" --parallel "$jobs" >/dev/null || return 1
  done
}

tidy() {
  local database=$root/clang-i686/compile_commands.json
  [ -f "$database" ] || { echo "tidy: no $database (the clang-i686 configure failed)" >&2; return 1; }
  # Whatever the folders hold, however deep: a file that CMake does not
  # compile has no flags and fails here rather than go unchecked.
  local files=() file missing=0
  mapfile -t files < <(cd "$top" && find common host sizing present plugin -type f -name '*.cpp' |
                         LC_ALL=C sort)
  for file in "${files[@]}"; do
    if ! grep -qF "\"file\": \"$top/$file\"" "$database"; then
      echo "tidy: $file is not compiled by the build" >&2
      missing=1
    fi
  done
  [ "$missing" -eq 0 ] || return 1
  # One file per run, two at a time; the per-file count of warnings that
  # were filtered out (the platform's headers) is noise.
  (cd "$top" && printf '%s\0' "${files[@]}" |
     xargs -0 -n 1 -P "$jobs" clang-tidy -p "$root/clang-i686" --quiet) 2>&1 |
    { grep -v '^[0-9]* warnings\? generated\.$' || true; }
}

step clang clang_builds
step tidy tidy
step format "$top/scripts/format.sh" --check

summary=$(printf '%s, ' "${timings[@]}")
echo "static checks: ${summary%, }" >&2
if [ ${#failed[@]} -gt 0 ]; then
  echo "static checks failed: ${failed[*]}" >&2
  exit 1
fi
