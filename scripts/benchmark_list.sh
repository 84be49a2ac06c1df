#!/usr/bin/env bash
# Times whole runs of the command through the host stand-in (the real DLL,
# the host's window and report list) under wine64 and Xvfb, on a folder of
# 4,000 and one of 32,000 empty folders, every one a target (the focus on
# the whole folder). Builds only the DLL and the stand-in.
#
# For each size and run, two runs of the stand-in:
# - a whole run: DoProcess's time against the bare listing of the same
#   folders, timed just before and just after it in the same process
#   (SetCurrentDirectoryW and FindFirstFileW, as tools/walk_benchmark's
#   yardstick; the ratio is to the mean of the two), and the ticks of a
#   50 ms timer of the host's window during DoProcess: when the first came
#   (the plug-in pumps only once its dialog shows, after 1 s), the longest
#   gap between two, and the time from the last to DoProcess's return;
# - a run cancelled while its rows are being written: the dialog's cancel
#   click is posted when the plug-in writes the size cell of half the rows,
#   and the time from the click to DoProcess's return is printed.
# In both, the plug-in's pumps are seen from outside (the stand-in's
# --pump-gaps: a probe posted to the dialog every 2 ms, taken by every pump):
# the longest gap between two pumps in the run's end, from the dialog's
# saying that the rows are being written (or, for a plug-in that does not,
# the totals line's last change) in the whole run, from the click in the
# cancelled one. The host's timers do not tick in the end: its pumps handle
# only paints and the dialog's own messages.
# After the table, the stand-in's measure lines of each run (where the
# host's thread spent its time in the list, among them); its whole output
# is printed when it fails.
#
# Usage: scripts/benchmark_list.sh [--dll PATH] [--sizes 4k,32k] [runs]   (default 1 run)
#   --dll PATH  another x86_64 Vardel.dll to load (an older build, say), a
#               path on this machine; the stand-in is this checkout's
#   --sizes     which folders: 4k, 32k or both (default)
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine.sh"

dll=
sizes=4k,32k
runs=1
while [ $# -gt 0 ]; do
  case $1 in
    --dll) [ $# -ge 2 ] || { echo "benchmark_list: --dll needs a value" >&2; exit 2; }
      dll=$(realpath "$2"); shift 2 ;;
    --sizes) [ $# -ge 2 ] || { echo "benchmark_list: --sizes needs a value" >&2; exit 2; }
      sizes=$2; shift 2 ;;
    -*) echo "benchmark_list: unknown option $1" >&2; exit 2 ;;
    *) runs=$1; shift ;;
  esac
done

vardel_build_demo >/dev/null
vardel_wine_start
standin=$build/x86_64/bin/host_standin.exe
dll_argument=()
[ -z "$dll" ] || dll_argument=(--dll "$(wine64 winepath -w "$dll")")
tree_root=${VARDEL_TREES_DIR:-$VARDEL_RUN_DIR/trees}

# value FILE PATTERN: the number that follows PATTERN (a sed expression
# from the start of a line) on the first line that has it.
value() {
  sed -n "s/$2 *\([0-9][0-9.]*\).*/\1/p" "$1" | head -n 1
}

# run_standin OUTPUT ARGUMENTS...: one run; exits with its output shown if it fails.
run_standin() {
  local output=$1
  shift
  if ! vardel_wine_program "$standin" "$@" >"$output" 2>&1; then
    cat "$output" >&2
    echo "benchmark_list: the stand-in failed" >&2
    exit 1
  fi
}

declare -A whole_ms
# The last column: the machine's load average over the last minute when the
# run began (2 processors: figures taken above 1 or so are disturbed).
printf '%-7s %4s %12s %9s %7s %12s %12s %12s %9s %10s %12s %9s %9s %5s\n' rows run "DoProcess ms" \
  "bare ms" ratio "first tick" "longest gap" "last tick to" "end's gap" "cancel at" "click to" \
  "its gap" "end's gap" load
printf '%-7s %4s %12s %9s %7s %12s %12s %12s %9s %10s %12s %9s %9s %5s\n' "" "" "" "" "" "ms" "ms" \
  "return ms" "ms" "size cell" "return ms" "ms" "ms" ""
for size in ${sizes//,/ }; do
  case $size in
    4k) rows=4000 ;;
    32k) rows=32000 ;;
    *) echo "benchmark_list: unknown size $size" >&2; exit 2 ;;
  esac
  "$top/tools/trees/make_tree.sh" "rows$size" "$tree_root/rows$size"
  folder=$(wine64 winepath -w "$tree_root/rows$size")
  wineserver -w
  for run in $(seq 1 "$runs"); do
    load=$(cut -d ' ' -f 1 /proc/loadavg)
    whole=$VARDEL_RUN_DIR/whole-$size-$run.txt
    cancelled=$VARDEL_RUN_DIR/cancelled-$size-$run.txt
    run_standin "$whole" "$folder" --time-run --host-timer 50 --pump-gaps \
      ${dll_argument[@]+"${dll_argument[@]}"}
    run_standin "$cancelled" "$folder" --host-timer 50 --cancel-at-cell $((rows / 2)) --pump-gaps \
      ${dll_argument[@]+"${dll_argument[@]}"}
    if ! grep -q '^cancel: *clicked' "$cancelled"; then
      grep '^cancel:' "$cancelled" >&2 || true
    fi
    ms=$(value "$whole" '^DoProcess:')
    whole_ms[$size]=$ms
    printf '%-7s %4s %12s %9s %7s %12s %12s %12s %9s %10s %12s %9s %9s %5s\n' "$rows" "$run" "$ms" \
      "$(value "$whole" '^bare listing:')" "$(value "$whole" '^DoProcess \/ bare listing:')" \
      "$(value "$whole" '^host timer:.*the first')" "$(value "$whole" '^host timer:.*between two')" \
      "$(value "$whole" '^host timer:.*the last')" "$(value "$whole" '^end:.*between two')" \
      "$(value "$cancelled" '^cancel: *clicked at size cell')" \
      "$(value "$cancelled" '^cancel:.*DoProcess returned')" \
      "$(value "$cancelled" '^host timer:.*between two')" "$(value "$cancelled" '^end:.*between two')" \
      "$load"
  done
done
for output in "$VARDEL_RUN_DIR"/whole-*.txt "$VARDEL_RUN_DIR"/cancelled-*.txt; do
  [ -e "$output" ] || continue
  name=${output##*/}
  echo
  echo "${name%.txt}:"
  sed -n '/^DoProcess returned/,$p' "$output" | sed 's/^/  /'
done
echo
if [ -n "${whole_ms[4k]:-}" ] && [ -n "${whole_ms[32k]:-}" ]; then
  awk -v a="${whole_ms[4k]}" -v b="${whole_ms[32k]}" \
    'BEGIN { printf "32,000 rows / 4,000 rows, DoProcess time (last runs): %.2f\n", b / a }'
fi
