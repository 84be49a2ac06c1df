#!/usr/bin/env bash
# Measures the tests' times, to set their time limits from: builds both
# targets, then runs the x86_64 tests RUNS times (10 unless given) with CTest
# under wine64 and Xvfb, in one throwaway prefix with one wineserver for all
# the runs, as scripts/test.sh runs them. Prints per test the runs that
# passed, the slowest and the median time, the limit that the rule gives
# (twice the slowest, rounded up to a multiple of 10 s, at least 30 s) and
# the limit it has now, then the header comment line that declares a test
# program's limit. A run that does not pass is not counted; the script then
# exits non-zero.
# Usage: scripts/time_tests.sh [RUNS] [ctest arguments...]
#   scripts/time_tests.sh 3 -R command_   the command tests, three times each
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine_session.sh"

runs=10
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi
[ "$runs" -gt 0 ] || { echo "time_tests: RUNS must be at least 1" >&2; exit 2; }

vardel_build
vardel_wine_start
logs=$VARDEL_RUN_DIR/times  # removed with the prefix
mkdir "$logs"
cd "$build/x86_64"

# The runs one after another, in one session: each run's CTest output in a
# file of its own, a line for each run here.
vardel_wine_session wine64 bash -c '
  runs=$1
  logs=$2
  shift 2
  for ((run = 1; run <= runs; run++)); do
    start=$SECONDS
    ctest --output-on-failure "$@" >"$logs/$run" 2>&1 || true
    result=$(grep -E "^[0-9]+% tests passed" "$logs/$run") || result="no tests ran"
    failed=$(sed -n "/^The following tests FAILED:/,\$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p" \
      "$logs/$run" | tr "\n" " ")
    echo "run $run of $runs: $result, $((SECONDS - start)) s${failed:+ (failed: ${failed% })}"
    # What the tests that failed wrote (CTest gives it after their result).
    [ -z "$failed" ] || sed -n "/^ *[0-9]*\/[0-9]* Test .*\*\*\*/,/^ *Start /p" "$logs/$run" |
      grep -v "^ *Start " | sed "s/^/  | /"
  done' time_runs "$runs" "$logs" "$@"

# One row per test and run: name, seconds, Passed or not.
#   " 3/35 Test  #3: host_value_test ..........   Passed    4.52 sec"
#   " 2/35 Test  #2: hang .....................***Timeout  10.01 sec"
cat "$logs"/[0-9]* | awk '
  /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / && $NF == "sec" {
    for (i = 1; i < NF; ++i) if ($i ~ /^#[0-9]+:$/) break
    print $(i + 1), $(NF - 1), (/ Passed +[0-9.]+ sec$/ ? "Passed" : "failed")
  }' >"$logs/rows"
[ -s "$logs/rows" ] || { echo "time_tests: no test ran" >&2; exit 1; }

# The limits that CTest applies now, from the test files that CMake wrote.
find . -name CTestTestfile.cmake -exec sed -n \
  's/^set_tests_properties(\[=\[\([^]]*\)\]=\] PROPERTIES .* TIMEOUT "\([0-9.]*\)".*/\1 \2/p' {} + \
  >"$logs/limits"

printf '\n%-34s %6s %8s %8s %6s %6s\n' test passed slowest median rule now
lines=()
failures=0
mapfile -t names < <(awk '!seen[$1]++ { print $1 }' "$logs/rows")
for name in "${names[@]}"; do
  mapfile -t times < <(awk -v n="$name" '$1 == n && $3 == "Passed" { print $2 }' "$logs/rows" |
    sort -n)
  count=$(awk -v n="$name" '$1 == n' "$logs/rows" | wc -l)
  passed=${#times[@]}
  [ "$passed" -eq "$count" ] || failures=1
  now=$(awk -v n="$name" '$1 == n { print $2 + 0 " s" }' "$logs/limits")
  if [ "$passed" -eq 0 ]; then
    printf '%-34s %3d/%-2d %8s %8s %6s %6s\n' "$name" 0 "$count" - - - "${now:--}"
    continue
  fi
  # Slowest, median, the rule's limit and the slowest in whole seconds, up.
  read -r slowest median rule whole < <(printf '%s\n' "${times[@]}" | awk '
    { t[NR] = $1 }
    END {
      slowest = t[NR]
      median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      rule = int(2 * slowest / 10); if (rule * 10 < 2 * slowest) ++rule; rule *= 10
      if (rule < 30) rule = 30
      whole = int(slowest); if (whole < slowest) ++whole
      printf "%.1f %.1f %d %d\n", slowest, median, rule, whole
    }')
  printf '%-34s %3d/%-2d %6s s %6s s %4s s %6s\n' "$name" "$passed" "$count" "$slowest" \
    "$median" "$rule" "${now:--}"
  source_file=$(cd "$top" && ls tests/*/"$name".cpp 2>/dev/null) || source_file=
  if [ -n "$source_file" ]; then
    lines+=("$(printf '%-50s // Time limit: %d s (slowest of %d runs on wine64: %d s)' \
      "$source_file" "$rule" "$passed" "$whole")")
  fi
done

if [ ${#lines[@]} -gt 0 ]; then
  echo
  echo "The rule's limit for each test program's header comment (tests/CMakeLists.txt reads it;"
  echo "the other tests have theirs at their vardel_add_timed_test call):"
  printf '  %s\n' "${lines[@]}"
fi
if [ $failures -ne 0 ]; then
  echo
  echo "time_tests: some runs did not pass and are not counted (see \"failed\" above)" >&2
  exit 1
fi
