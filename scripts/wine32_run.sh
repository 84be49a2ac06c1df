#!/usr/bin/env bash
# Runs a 32-bit Windows program under Debian's 32-bit Wine, emulated by
# qemu-i386, in the current WINEPREFIX (a win32 prefix): the emulator that
# CTest puts before every i686 test program. scripts/setup_wine32.sh makes the
# private root it runs from. Exits with the program's status.
# Usage: scripts/wine32_run.sh PROGRAM.exe [arguments...]
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine32.sh"
vardel_wine32_env
exec qemu-i386 -L "$VARDEL_WINE32_ROOT" "$VARDEL_WINE32_LOADER" "$@"
