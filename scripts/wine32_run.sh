#!/usr/bin/env bash
# Runs a 32-bit Windows program under Debian's 32-bit Wine, emulated by
# qemu-i386, in the current WINEPREFIX (a win32 prefix): the emulator that
# CTest puts before every i686 test program; on a lane of a parallel test
# run, in that lane's prefix and on its display. scripts/setup_wine32.sh
# makes the private root it runs from. Exits with the program's status.
#
# The program writes into a file, which is copied to this script's output as
# it grows, never into a pipe: background processes that Wine starts from it
# would hold a pipe open after it ends (CTest would wait for the end of the
# output until the time limit), and emulated 32-bit Wine writing into pipes
# has hung test programs.
# Usage: scripts/wine32_run.sh PROGRAM.exe [arguments...]
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine32.sh"
vardel_wine32_env
vardel_wine_lane

output=$(mktemp "${TMPDIR:-/tmp}/vardel-wine32-output.XXXXXX")
"${VARDEL_WINE32[@]}" "$@" </dev/null >"$output" 2>&1 &
program=$!
tail -n +1 -f --pid="$program" "$output" &
copier=$!
# Ended from outside (CTest's time limit): the program goes too.
trap 'kill "$program" "$copier" 2>/dev/null; rm -f "$output"; exit 143' TERM INT
status=0
wait "$program" || status=$?
wait "$copier" || true
rm -f "$output"
exit $status
