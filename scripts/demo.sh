#!/usr/bin/env bash
# The main command: builds the x86_64 plug-in and the host stand-in (installing
# what is missing), then plays the file manager for one run of the plug-in on
# a folder under Wine and Xvfb, and prints the host's list as the plug-in left
# it.
# Usage: scripts/demo.sh [FOLDER] [host_standin options...]
#   FOLDER   a folder of this machine; without it, a demo tree made for the run
#   options  passed to the stand-in (host_standin --help lists them); the paths
#            of --screenshot, --dialog-screenshot, --run-screenshot and --dll
#            are paths here too
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine.sh"

folder=
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  folder=$(cd "$1" && pwd)
  shift
fi

vardel_build_demo >&2
vardel_wine_start

# A small tree with something of every kind the command meets: nested
# folders, files of many sizes, a sparse file of several GiB, an empty folder
# and a folder with a Japanese name.
make_demo_tree() {
  local root=$1
  mkdir -p "$root"/{photos/2023,photos/2024,music/album,projects/vardel/src,videos,empty}
  mkdir -p "$root/日本語の資料/議事録"
  local i
  for i in 1 2 3 4 5 6; do
    head -c $((i * 700000 + 1234)) /dev/zero >"$root/photos/2023/img_000$i.jpg"
    head -c $((i * 350000 + 99)) /dev/zero >"$root/photos/2024/img_010$i.jpg"
  done
  for i in 1 2 3 4; do head -c $((i * 4100000)) /dev/zero >"$root/music/album/track0$i.flac"; done
  head -c 2048 /dev/zero >"$root/music/cover.png"
  head -c 4321 /dev/zero >"$root/projects/vardel/src/main.cpp"
  head -c 987 /dev/zero >"$root/projects/vardel/src/main.h"
  head -c 250 /dev/zero >"$root/projects/vardel/README.md"
  truncate -s 5G "$root/videos/holiday.iso"  # sparse: no disk space used
  head -c 1500000 /dev/zero >"$root/videos/clip.mp4"
  head -c 12345 /dev/zero >"$root/日本語の資料/報告書.txt"
  head -c 6789 /dev/zero >"$root/日本語の資料/議事録/第1回.txt"
  head -c 1000 /dev/zero >"$root/readme.txt"
  head -c 1536 /dev/zero >"$root/notes.md"
  head -c 2500000 /dev/zero >"$root/setup.exe"
}

if [ -z "$folder" ]; then
  folder=$VARDEL_RUN_DIR/demo
  make_demo_tree "$folder"
fi

# Paths for the Windows side.
arguments=()
while [ $# -gt 0 ]; do
  case $1 in
    --screenshot|--dialog-screenshot|--run-screenshot|--dll)
      [ $# -ge 2 ] || { echo "demo: $1 needs a value" >&2; exit 2; }
      arguments+=("$1" "$(wine64 winepath -w "$(realpath -m "$2")")")
      shift 2
      ;;
    --screenshot=*|--dialog-screenshot=*|--run-screenshot=*|--dll=*)
      arguments+=("${1%%=*}=$(wine64 winepath -w "$(realpath -m "${1#*=}")")")
      shift
      ;;
    *)
      arguments+=("$1")
      shift
      ;;
  esac
done

windows_folder=$(wine64 winepath -w "$folder")
# winepath leaves a desktop process without a display behind; windows made on
# it fail, so let it end before the stand-in starts under Xvfb.
wineserver -w

status=0
vardel_wine_program "$build/x86_64/bin/host_standin.exe" "$windows_folder" \
  --generation 5 --view 5 --columns size,count --size-unit 1024 --decimals 2 \
  --sort size --order desc \
  ${arguments[@]+"${arguments[@]}"} || status=$?
exit $status
