# Sourced by the scripts that run many Windows programs in one prefix (the
# test runs of both builds, the timing of the tests): one wineserver and one
# virtual display for all of them, or, for programs that run side by side,
# one of each for every lane. Defines no traps.
#
# A program started without a running server starts one of its own, and the
# prefix's background processes with it (services, devices, the desktop):
# seconds per program, and under emulation a client that meets a server still
# shutting down can stall for minutes. A session keeps one server running
# from its start to its end instead: each program then starts in a fraction
# of a second.
#
# Programs that run at once must not share a prefix (its registry, where the
# tests write the host's settings; its temporary folder), a server (its
# foreground window and focus, which a test's windows take) or a display.
# A session of N lanes gives each lane its own: lane 0 the current
# WINEPREFIX, lane i a copy of it made when the session starts. CTest puts
# each test on a free lane (a resource of the kind "lanes", one slot each,
# in the resource file that the session writes), and the program's Wine takes
# that lane's prefix and display (vardel_wine_lane, scripts/lib/
# wine_settings.sh). Each lane's network drive (vardel_network_drive) maps a
# folder of its own.
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

# vardel_wine_lanes_file: the CTest resource file of the session's
# lanes (valid once vardel_wine_start or vardel_wine32_start has run).
vardel_wine_lanes_file() {
  echo "$VARDEL_RUN_DIR/lanes/lanes.json"
}

# vardel_wine_display FILE: starts a virtual display of its own number in
# the background, records its process ID in FILE and prints its DISPLAY.
vardel_wine_display() {
  local file=$1 number=$1.number
  : >"$number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  echo $! >"$file"
  local waited=0
  until [ -s "$number" ] && grep -q '^[0-9]' "$number"; do
    kill -0 "$(cat "$file")" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.05
    waited=$((waited + 1))
    [ $waited -lt 400 ] || { echo "Xvfb gave no display" >&2; return 1; }
  done
  echo ":$(head -n 1 "$number")"
}

# vardel_wine_session WINE COMMAND [ARG...]: runs COMMAND while every lane
# (VARDEL_LANES of them, 1 when unset) has its persistent wineserver
# ($VARDEL_WINESERVER) and its virtual display, and returns COMMAND's exit
# status. WINE is the command that runs a Windows program in a prefix
# (scripts/wine64_run.sh, or scripts/wine32_run.sh). COMMAND itself runs on
# lane 0, with VARDEL_LANES_DIR exported.
#
# The background processes that the first program of a server starts stay
# as long as the server, and each holds the Unix standard error of that
# program: a program of COMMAND's (a test under CTest, which waits for the
# end of a test's output) would see its output stay open until its time
# limit. So the session starts them first on every lane, from a program with
# nowhere to write. Every Wine process has ended before the displays go, so
# none of them reports a lost display.
vardel_wine_session() {
  local wine=$1
  shift
  local lanes=${VARDEL_LANES:-1}
  local dir=$VARDEL_RUN_DIR/lanes
  rm -rf "$dir"
  mkdir -p "$dir"
  local lane prefix display status=0
  local resources='{"version": {"major": 1, "minor": 0}, "local": [{"lanes": ['
  for ((lane = 0; lane < lanes; lane++)); do
    prefix=$WINEPREFIX
    if [ $lane -gt 0 ]; then
      prefix=$VARDEL_RUN_DIR/prefix-lane$lane
      rm -rf "$prefix"
      cp -a "$WINEPREFIX" "$prefix"
    fi
    vardel_network_drive "$prefix" "$VARDEL_RUN_DIR/network-lane$lane"
    display=$(vardel_wine_display "$dir/xvfb-$lane.pid") || status=1
    printf 'WINEPREFIX=%q\nDISPLAY=%q\n' "$prefix" "$display" >"$dir/$lane.env"
    [ $lane -eq 0 ] || resources+=', '
    resources+="{\"id\": \"$lane\", \"slots\": 1}"
  done
  echo "$resources]}]}" >"$dir/lanes.json"
  export VARDEL_LANES_DIR=$dir

  if [ $status -eq 0 ]; then
    for ((lane = 0; lane < lanes; lane++)); do
      (
        source "$dir/$lane.env"
        export WINEPREFIX DISPLAY WINESERVER=$VARDEL_WINESERVER
        # A server left from a removed folder of the same inode would serve
        # this prefix: end it first.
        "$WINESERVER" -k >/dev/null 2>&1 || true
        "$WINESERVER" -p
        "$wine" cmd /c exit </dev/null >/dev/null 2>&1
      ) || true
    done
    (
      source "$dir/0.env"
      export WINEPREFIX DISPLAY WINESERVER=$VARDEL_WINESERVER
      "$@"
    ) || status=$?
  fi

  for ((lane = 0; lane < lanes; lane++)); do
    (
      source "$dir/$lane.env"
      export WINEPREFIX
      "$VARDEL_WINESERVER" -k >/dev/null 2>&1 || true
      "$VARDEL_WINESERVER" -w >/dev/null 2>&1 || true
    )
  done
  for ((lane = 0; lane < lanes; lane++)); do
    [ -f "$dir/xvfb-$lane.pid" ] && kill "$(cat "$dir/xvfb-$lane.pid")" 2>/dev/null || true
  done
  return $status
}
