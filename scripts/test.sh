#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets, and runs
# every test with CTest under Xvfb, each build in a fresh Wine prefix with one
# wineserver for its whole run, as many programs at once as the machine has
# processors, each on a lane with its own prefix, server and display
# (scripts/lib/wine_session.sh): first
# the x86_64 build through wine64 (quick, so its failures come first), then
# the i686 build, the product itself, through Debian's 32-bit Wine emulated
# by qemu-i386 (scripts/test_i686.sh). Ends with one summary of both; exits
# non-zero when any test fails.
# Usage: scripts/test.sh [ctest arguments...]   (given to both runs)
source "$(dirname "$0")/lib/common.sh"

vardel_build
# The code itself first: clang builds, clang-tidy, layout.
"$top/scripts/static_checks.sh" "$build"

logs=$(mktemp -d "${TMPDIR:-/tmp}/vardel-test.XXXXXX")
trap 'rm -rf "$logs"' EXIT

# Every test has its own time limit (tests/CMakeLists.txt); --timeout is for
# one that has none. Each half in a process of its own, with its own prefix
# and one wineserver for the whole half.
run_x86_64() {
  source "$top/scripts/lib/wine_session.sh"
  vardel_wine_start
  cd "$build/x86_64"
  vardel_wine_session "$top/scripts/wine64_run.sh" ctest --output-on-failure --timeout 120 \
    --parallel "$VARDEL_LANES" --resource-spec-file "$(vardel_wine_lanes_spec)" "$@"
}

# The programs of each half run side by side, as many at once as the
# machine has processors, each on a lane of its own: its own prefix,
# wineserver and display (scripts/lib/wine_session.sh).
export VARDEL_LANES=${VARDEL_LANES:-$jobs}

summary=()
failed=0
for arch in x86_64 i686; do
  start=$SECONDS
  status=0
  if [ $arch = x86_64 ]; then
    (run_x86_64 "$@") 2>&1 | tee "$logs/$arch" || status=$?
  else
    "$top/scripts/test_i686.sh" "$@" 2>&1 | tee "$logs/$arch" || status=$?
  fi
  result=$(grep -E '^[0-9]+% tests passed' "$logs/$arch" | tail -n 1) ||
    result="no tests ran (status $status)"
  summary+=("$(printf '%-7s %s, %d s' "$arch:" "$result" $((SECONDS - start)))")
  [ $status -eq 0 ] || failed=1
done

echo
echo "Summary"
printf '  %s\n' "${summary[@]}"
for arch in x86_64 i686; do
  sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$logs/$arch" |
    grep -E '^[[:space:]]+[0-9]+ - ' | sed "s/^[[:space:]]*/  $arch: /" || true
done
exit $failed
