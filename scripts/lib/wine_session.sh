# Sourced by the scripts that run many Windows programs in one prefix (the
# test runs of both builds, the timing of the tests): one wineserver and one
# virtual display for all of them. Defines no traps.
#
# A program started without a running server starts one of its own, and the
# prefix's background processes with it (services, devices, the desktop):
# seconds per program, and under emulation a client that meets a server still
# shutting down can stall for minutes. A session keeps one server running
# from its start to its end instead: each program then starts in a fraction
# of a second.
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

# vardel_wine_session WINE COMMAND [ARG...]: runs COMMAND on a virtual display
# while one persistent wineserver ($VARDEL_WINESERVER) serves the current
# WINEPREFIX, and returns COMMAND's exit status. WINE is the command that
# runs a Windows program in that prefix (wine64, or scripts/wine32_run.sh).
#
# The background processes that the first program starts stay as long as the
# server, and each holds the Unix standard error of that program: a program
# of COMMAND's (a test under CTest, which waits for the end of a test's
# output) would see its output stay open until its time limit. So the session
# starts them first, from a program with nowhere to write, on the display.
# Every Wine process has ended before the display goes, so none of them
# reports the lost display.
vardel_wine_session() {
  vardel_on_display bash -c '
    export WINESERVER=$1
    wine=$2
    shift 2
    "$WINESERVER" -p
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    status=0
    "$@" || status=$?
    "$WINESERVER" -k
    "$WINESERVER" -w
    exit $status' session "$VARDEL_WINESERVER" "$@"
}
