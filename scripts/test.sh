#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets, checks
# the code itself (scripts/static_checks.sh) and runs every test with CTest
# under Xvfb: first the x86_64 build through wine64 (quick, so its failures
# come first), then the i686 build, the product itself, through Debian's
# 32-bit Wine emulated by qemu-i386 (scripts/test_i686.sh). Each half runs
# in a fresh Wine prefix, as many programs at once as the machine has
# processors, each on a lane with its own prefix, wineserver and display
# (scripts/lib/wine_session.sh). Ends with one summary; exits non-zero when
# a static check or any test fails.
#
# The command is bound by the processors' time, and keeps them busy: behind
# the x86_64 build and tests, at a lower priority, the i686 test programs are
# built (filling the builds' single-file steps and the tests' waits), then
# the static checks run, beside the i686 tests if they have not ended by then.
# Usage: scripts/test.sh [ctest arguments...]   (given to both runs)
source "$(dirname "$0")/lib/common.sh"

# Everything installed once, before the builds that run side by side.
"$top/scripts/setup.sh" --wine32
"$top/scripts/build.sh" --i686 "$build"

logs=$(mktemp -d "${TMPDIR:-/tmp}/vardel-test.XXXXXX")
background=
trap '[ -z "$background" ] || kill "$background" 2>/dev/null; rm -rf "$logs"' EXIT

# The programs of each half run side by side, as many at once as the
# machine has processors, each on a lane of its own; the emulated half one
# more, since its programs wait five times as long for their timers and
# holds (each still runs beside no more than two others).
i686_lanes=${VARDEL_LANES:-$((jobs + 1))}
export VARDEL_LANES=${VARDEL_LANES:-$jobs}

# Behind the x86_64 half: the i686 build of the test programs, then the
# static checks. Each writes its status into a file of its own.
(
  status=0
  nice -n 10 "$top/scripts/test_i686.sh" --build >"$logs/i686-build" 2>&1 || status=$?
  echo $status >"$logs/i686-build.status"
  status=0
  nice -n 10 "$top/scripts/static_checks.sh" "$build" >"$logs/static" 2>&1 || status=$?
  echo $status >"$logs/static.status"
) &
background=$!

"$top/scripts/build.sh" --x86_64 "$build"

# Every test has its own time limit (tests/CMakeLists.txt); --timeout is for
# one that has none. Each half in a process of its own, with its own prefix
# and one wineserver per lane for the whole half.
run_x86_64() {
  source "$top/scripts/lib/wine_session.sh"
  vardel_wine_start
  cd "$build/x86_64"
  vardel_wine_session "$top/scripts/wine64_run.sh" ctest --output-on-failure --timeout 120 \
    --parallel "$VARDEL_LANES" --resource-spec-file "$(vardel_wine_lanes_file)" "$@"
}

summary=()
failed=0
result_of() {  # arch log status start
  local result
  result=$(grep -E '^[0-9]+% tests passed' "$2" | tail -n 1) || result="no tests ran (status $3)"
  summary+=("$(printf '%-7s %s, %d s' "$1:" "$result" $((SECONDS - $4)))")
}

start=$SECONDS
status=0
(run_x86_64 "$@") 2>&1 | tee "$logs/x86_64" || status=$?
result_of x86_64 "$logs/x86_64" $status $start
[ $status -eq 0 ] || failed=1

# The i686 tests need their build, not the static checks.
while [ ! -f "$logs/i686-build.status" ] && kill -0 "$background" 2>/dev/null; do sleep 1; done

start=$SECONDS
status=$(cat "$logs/i686-build.status" 2>/dev/null || echo 1)
if [ "$status" -eq 0 ]; then
  VARDEL_LANES=$i686_lanes "$top/scripts/test_i686.sh" --run "$@" 2>&1 | tee "$logs/i686" ||
    status=$?
else
  cat "$logs/i686-build" | tee "$logs/i686"
fi
result_of i686 "$logs/i686" "$status" $start
[ "$status" -eq 0 ] || failed=1

wait "$background" || true
background=
echo
cat "$logs/static" 2>/dev/null || true
static=$(cat "$logs/static.status" 2>/dev/null || echo 1)
[ "$static" -eq 0 ] || failed=1

echo
echo "Summary"
if [ "$static" -eq 0 ]; then
  echo "  static checks passed"
else
  echo "  static checks FAILED (see above)"
fi
printf '  %s\n' "${summary[@]}"
for arch in x86_64 i686; do
  sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$logs/$arch" |
    grep -E '^[[:space:]]+[0-9]+ - ' | sed "s/^[[:space:]]*/  $arch: /" || true
done
echo "  the whole command: $SECONDS s"
exit $failed
