# Sourced by scripts/lib/wine.sh and scripts/lib/wine32.sh: what every Wine
# that runs this project's programs gets, wine64 and the emulated 32-bit one
# alike. Defines no traps and runs nothing.

# The system's 64-bit wineserver: it serves wine64 and the emulated 32-bit
# clients alike. (/usr/lib/wine/wineserver, which wine64 starts when none is
# running, runs it with -p0: it ends with its last client.)
VARDEL_WINESERVER=/usr/lib/wine/wineserver64

# The environment: a quiet log, and no Mono or Gecko installer at a prefix's
# first start.
vardel_wine_settings_env() {
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# vardel_wine_prefix_settings WINE...: writes the test prefix's settings into
# the current WINEPREFIX through the given Wine (a command and its first
# words, to which "reg add ..." is appended). Quiet; fails when one fails.
vardel_wine_prefix_settings() {
  {
    # No window manager under Xvfb: without this Wine waits 2 s whenever a
    # top-level window (every message box) goes away.
    "$@" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
    # A program that crashes ends at once instead of waiting for a debugger.
    "$@" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  } >/dev/null 2>&1
}
