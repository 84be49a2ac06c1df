# Sourced by the scripts that set up and run Debian's 32-bit Wine under
# qemu-i386 (user mode): where its private root and emulator live, how the
# emulated loader is started, and the environment that every emulated Wine
# process needs. Defines no traps and runs nothing.
#
# The private root is Debian's i386 packages unpacked into a cache folder,
# outside the work tree and outside the system: nothing 32-bit is installed
# system-wide. The emulator is Debian 13's static qemu-i386, unpacked there
# too. scripts/setup_wine32.sh makes both; the test command runs the i686
# programs through scripts/wine32_run.sh.
#
# After sourcing: VARDEL_WINE32_DIR (the cache folder), VARDEL_WINE32_ROOT
# (the unpacked root), VARDEL_WINE32_QEMU (the emulator), VARDEL_WINE32_PREFIX
# (the prefix that each run copies), VARDEL_WINE32_LOADER (the wine loader
# inside the root) and VARDEL_WINE32 (the command that starts the loader
# emulated: append a program and its arguments); vardel_wine32_env exports
# the Wine variables for a 32-bit prefix served by the system's wineserver64.
source "$(dirname "${BASH_SOURCE[0]}")/wine_settings.sh"

VARDEL_WINE32_DIR=${VARDEL_WINE32_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vardel/wine32}
VARDEL_WINE32_ROOT=$VARDEL_WINE32_DIR/root
VARDEL_WINE32_QEMU=$VARDEL_WINE32_DIR/qemu/usr/bin/qemu-i386
VARDEL_WINE32_PREFIX=$VARDEL_WINE32_DIR/prefix
VARDEL_WINE32_LOADER=$VARDEL_WINE32_ROOT/usr/lib/wine/wine
VARDEL_WINE32=("$VARDEL_WINE32_QEMU" -L "$VARDEL_WINE32_ROOT" "$VARDEL_WINE32_LOADER")
export VARDEL_WINE32_DIR VARDEL_WINE32_ROOT

# The 32-bit clients talk to the 64-bit server of the same Wine version.
vardel_wine32_env() {
  export WINEARCH=win32
  export WINESERVER=$VARDEL_WINESERVER
  vardel_wine_settings_env
}

# vardel_wine32_start makes a throwaway copy of the prepared prefix under a
# new temporary folder, with code page 932 for ANSI text, and when the script
# exits ends the prefix's server and its emulated processes and removes the
# folder. After it: VARDEL_RUN_DIR, WINEPREFIX and the Wine variables
# exported. Needs scripts/lib/wine.sh sourced too.
vardel_wine32_start() {
  vardel_wine32_env
  VARDEL_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vardel-run.XXXXXX")
  export VARDEL_RUN_DIR
  export WINEPREFIX=$VARDEL_RUN_DIR/prefix
  trap vardel_wine32_cleanup EXIT
  vardel_japanese_locale
  vardel_font_set "$VARDEL_RUN_DIR"
  cp -a "$VARDEL_WINE32_PREFIX" "$WINEPREFIX"
  # Wine finds a prefix's server by the folder's inode: end any server left
  # from a removed folder that had the same one.
  "$WINESERVER" -k >/dev/null 2>&1 || true
}

vardel_wine32_cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  local prefix
  # The prefix, and the copies that the lanes of a test session ran in.
  for prefix in "$WINEPREFIX" "$VARDEL_RUN_DIR"/prefix-lane*; do
    vardel_wine32_end_processes "$prefix"
  done
  rm -rf "$VARDEL_RUN_DIR"
}

# Runs a Windows program (or Wine tool: wineboot, reg) under emulated 32-bit
# Wine in the current WINEPREFIX; returns its exit status.
vardel_wine32() {
  "${VARDEL_WINE32[@]}" "$@"
}

# Ends, by process ID, every emulated process still running in PREFIX (they
# keep pipes open after their server has gone); quiet, always succeeds.
vardel_wine32_end_processes() {  # prefix
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" != $$ ] || continue
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" &&
       [ "/proc/$pid/exe" -ef "$VARDEL_WINE32_QEMU" ]; then
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  return 0
}
