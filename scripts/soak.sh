#!/usr/bin/env bash
# A soak of the random runs: command_random_runs_test over any number of
# seeds, a chunk of seeds per start of the program, in one wineserver
# session. A run that fails is reported with its seed and the soak goes on;
# a run that hangs ends its chunk (the program's watchdog names the seed)
# and the next chunk starts after it. At the end: how many runs, which
# seeds failed or hung, how long it took, and for every kind of event how
# many runs drew it and in how many it happened. The programs' output is
# kept under BUILD/soak/ (the failing runs' reports: what they drew and
# what happened).
# Usage: scripts/soak.sh [--i686] [COUNT [FIRST]]   (default: 1000 runs from seed 1)
#        scripts/soak.sh [--i686] --seed N [--repeat R]
# The second form runs one seed (R times), printing what it drew and what
# happened, in order.
source "$(dirname "$0")/lib/common.sh"

chunk=250
if [ "${1-}" = --chunks ]; then
  # Inside the session: the chunks themselves.
  shift
  wine=$1 program=$2 first=$3 count=$4 logs=$5
  seed=$first
  last=$((first + count))
  while [ "$seed" -lt "$last" ]; do
    take=$((last - seed < chunk ? last - seed : chunk))
    log=$logs/seeds-$seed.log
    VARDEL_RANDOM_RUNS_FIRST=$seed VARDEL_RANDOM_RUNS_COUNT=$take \
      "$wine" "$program" >"$log" 2>&1 || true
    # The last seed that ran to its end; a hang names its seed.
    done_up_to=$(sed -n 's/^\[ run      \] seed \([0-9]*\) .*/\1/p' "$log" | tail -n 1)
    hung=$(sed -n 's/.*FAILED: the run of seed \([0-9]*\) did not end.*/\1/p' "$log" | tail -n 1)
    if [ -n "$hung" ]; then
      echo "$hung" >>"$logs/hung"
      seed=$((hung + 1))
    elif [ -n "$done_up_to" ] && [ "$done_up_to" -lt $((seed + take - 1)) ]; then
      # Ended otherwise before its last seed (a crash): the next seed goes on.
      echo "$((done_up_to + 1))" >>"$logs/hung"
      seed=$((done_up_to + 2))
    elif [ -z "$done_up_to" ]; then
      echo "$seed" >>"$logs/hung"
      seed=$((seed + 1))
    else
      seed=$((seed + take))
    fi
    echo "soak: seeds up to $((seed - 1)) done" >&2
  done
  exit 0
fi

arch=x86_64
if [ "${1-}" = --i686 ]; then
  arch=i686
  shift
fi
one=
repeat=1
if [ "${1-}" = --seed ]; then
  one=${2:?usage: scripts/soak.sh [--i686] --seed N [--repeat R]}
  [ "${3-}" = --repeat ] && repeat=${4:?a count after --repeat}
  set --
fi
count=${1:-1000}
first=${2:-1}

source "$top/scripts/lib/wine_session.sh"
if [ $arch = x86_64 ]; then
  vardel_build
  dir=$build/x86_64
  vardel_wine_start
  wine=$top/scripts/wine64_run.sh
else
  source "$top/scripts/lib/wine32.sh"
  "$top/scripts/setup.sh" --wine32
  vardel_build
  cmake -S "$top" --preset i686 -B "$build/i686-tests" \
    -DVARDEL_BUILD_TESTS=ON -DVARDEL_BUILD_TOOLS=ON \
    -DVARDEL_I686_DLL="$build/i686/bin/Vardel.dll" >/dev/null
  cmake --build "$build/i686-tests" --parallel "$jobs" --target command_random_runs_test >/dev/null
  dir=$build/i686-tests
  vardel_wine32_start
  wine=$top/scripts/wine32_run.sh
  # The program's waits scale as the emulated build's tests do.
  export VARDEL_TEST_TIME_SCALE=5
fi

cd "$dir"
if [ -n "$one" ]; then
  export VARDEL_RANDOM_RUNS_SEED=$one VARDEL_RANDOM_RUNS_REPEAT=$repeat
  vardel_wine_session "$wine" "$wine" bin/command_random_runs_test.exe
  exit
fi

logs=$build/soak/$arch-$first-$count
rm -rf "$logs"
mkdir -p "$logs"
: >"$logs/hung"
start=$SECONDS
vardel_wine_session "$wine" bash "$top/scripts/soak.sh" --chunks "$wine" \
  bin/command_random_runs_test.exe "$first" "$count" "$logs"
took=$((SECONDS - start))

cat "$logs"/seeds-*.log >"$logs/all.log"
runs=$(grep -c '^\[ run      \] seed ' "$logs/all.log" || true)
failed=$(sed -n 's/^\[ run      \] seed \([0-9]*\) FAILED.*/\1/p' "$logs/all.log" | tr '\n' ' ')
hung=$(tr '\n' ' ' <"$logs/hung")
echo
echo "soak ($arch): $runs runs of seeds $first to $((first + count - 1)) in $took s"
echo "  failed: ${failed:-none}"
echo "  hung or crashed: ${hung:-none}"
echo "  reports: $logs/all.log"
echo "  per kind of event: runs that drew it, runs in which it happened"
sed -n 's/^\[ tally    \] *\([0-9][0-9]*\) *\([0-9][0-9]*\)  \(.*\)$/\1\t\2\t\3/p' "$logs/all.log" |
  awk -F '\t' '{ drawn[$3] += $1; happened[$3] += $2 }
    END { for (kind in drawn) printf "  %7d %7d  %s\n", drawn[kind], happened[kind], kind }' |
  LC_ALL=C sort -k3
[ -z "$failed$hung" ]
