#!/usr/bin/env bash
# Runs a 64-bit Windows program under wine64 in the current WINEPREFIX: the
# emulator that CTest puts before every x86_64 test program. On a lane of a
# parallel test run (scripts/lib/wine_session.sh), in that lane's prefix and
# on its display. Exits with the program's status.
# Usage: scripts/wine64_run.sh PROGRAM.exe [arguments...]
set -euo pipefail
source "$(dirname "$0")/lib/wine_settings.sh"
vardel_wine_lane
exec /usr/lib/wine/wine64 "$@"
