#!/usr/bin/env bash
# Times the folder size pass under wine64 and Xvfb (tools/walk_benchmark),
# on trees made by tools/trees/make_tree.sh. Builds only the benchmark.
#
# The local walk (the default): a deep tree (11,111 folders, 100,000 sparse
# files) and a wide one (20 folders of 5,000 files); the pass with no
# worker, 1 and N against the bare platform loop, the longest pump gap while
# the dialog shows and the time from a cancel to the end of the pass.
#
# --share MS[,MS...]: every folder's opening waits MS ms, as a share's round
# trip; the pass with 1 worker, 2 and the workers a remote folder gets (or
# --share-workers N[,N...]), each time as a fraction of folders x MS. On the
# share tree (1,111 folders: the deep tree a level shorter, so that one
# worker at 25 ms takes 28 s, not 278 s) and the wide one, or --trees.
#
# --memory: the heap peak of one pass per folder, on a tree of 301,001
# folders (disk300k: 1,000 folders of 300 empty folders) or --trees (disk1m
# is 1,001,001 folders and about 4 GB of directory blocks). With --i686 the
# i686 build runs under the emulated 32-bit Wine (scripts/setup_wine32.sh).
#
# The trees are made in the run's temporary folder and removed with it;
# with VARDEL_TREES_DIR set they are made there and kept for the next run.
#
# Usage: scripts/benchmark_walk.sh [runs] [workers]   (default 5, the processor count)
#        scripts/benchmark_walk.sh --share MS[,MS...] [--share-workers N[,N...]]
#                                  [--trees KIND[,KIND...]] [runs]   (default 1 run)
#        scripts/benchmark_walk.sh --memory [--i686] [--trees KIND[,KIND...]] [workers]
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine.sh"

mode=local
latencies=
share_workers=
trees=
i686=false
positional=()
while [ $# -gt 0 ]; do
  case $1 in
    --share) [ $# -ge 2 ] || { echo "benchmark_walk: --share needs a value" >&2; exit 2; }
      mode=share; latencies=$2; shift 2 ;;
    --share-workers) [ $# -ge 2 ] || { echo "benchmark_walk: --share-workers needs a value" >&2; exit 2; }
      share_workers=$2; shift 2 ;;
    --trees) [ $# -ge 2 ] || { echo "benchmark_walk: --trees needs a value" >&2; exit 2; }
      trees=$2; shift 2 ;;
    --memory) mode=memory; shift ;;
    --i686) i686=true; shift ;;
    -*) echo "benchmark_walk: unknown option $1" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
arguments=()
case $mode in
  local)
    trees=${trees:-deep,wide}
    arguments+=(--runs "${positional[0]:-5}")
    [ -z "${positional[1]:-}" ] || arguments+=(--workers "${positional[1]}")
    ;;
  share)
    trees=${trees:-share,wide}
    arguments+=(--share "$latencies" --runs "${positional[0]:-1}")
    [ -z "$share_workers" ] || arguments+=(--share-workers "$share_workers")
    ;;
  memory)
    trees=${trees:-disk300k}
    arguments+=(--memory)
    [ -z "${positional[0]:-}" ] || arguments+=(--workers "${positional[0]}")
    ;;
esac
[ "$i686" = false ] || [ "$mode" = memory ] || { echo "benchmark_walk: --i686 goes with --memory" >&2; exit 2; }

# The benchmark alone, configured as scripts/build.sh configures its build.
"$top/scripts/setup.sh"
if [ "$i686" = true ]; then
  source "$top/scripts/lib/wine32.sh"
  "$top/scripts/setup.sh" --wine32
  program_build=$build/i686-tests
  cmake -S "$top" --preset i686 -B "$program_build" -DVARDEL_BUILD_TESTS=ON \
    -DVARDEL_BUILD_TOOLS=ON -DVARDEL_I686_DLL="$build/i686/bin/Vardel.dll" >/dev/null
else
  program_build=$build/x86_64
  cmake -S "$top" --preset x86_64 -B "$program_build" \
    -DVARDEL_I686_DLL="$build/i686/bin/Vardel.dll" >/dev/null
fi
cmake --build "$program_build" --parallel "$jobs" --target walk_benchmark >/dev/null
program=$program_build/bin/walk_benchmark.exe

if [ "$i686" = true ]; then vardel_wine32_start; else vardel_wine_start; fi
tree_root=${VARDEL_TREES_DIR:-$VARDEL_RUN_DIR/trees}
for kind in ${trees//,/ }; do
  "$top/tools/trees/make_tree.sh" "$kind" "$tree_root/$kind"
  if [ "$i686" = true ]; then
    # Drive Z: is the Unix root in every prefix; an emulated winepath takes seconds.
    path=$(realpath "$tree_root/$kind")
    arguments+=("Z:${path//\//\\}")
  else
    arguments+=("$(wine64 winepath -w "$tree_root/$kind")")
  fi
done

if [ "$i686" = true ]; then
  # One server for the run, as the i686 test run has it; every emulated
  # process has ended before the display does.
  # Wine's background processes start first, with nowhere to write.
  "$WINESERVER" -p
  vardel_on_display bash -c '
    "$0" cmd /c exit </dev/null >/dev/null 2>&1
    "$0" "$@"
    status=$?
    "$WINESERVER" -k
    "$WINESERVER" -w
    exit $status' "$top/scripts/wine32_run.sh" "$program" "${arguments[@]}"
else
  wineserver -w
  vardel_wine_program "$program" "${arguments[@]}"
fi
