# Sourced by the scripts that run Windows programs: makes a throwaway Wine
# prefix under a new temporary folder, with code page 932 for ANSI text.
# After sourcing: VARDEL_RUN_DIR (removed by vardel_wine_cleanup), WINEPREFIX
# and the rest of the Wine environment exported, wine64 on PATH.

export PATH=/usr/lib/wine:$PATH
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

VARDEL_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vardel-run.XXXXXX")
export VARDEL_RUN_DIR
export WINEPREFIX=$VARDEL_RUN_DIR/prefix

# Without a compiled ja_JP.UTF-8 locale Wine has code page 932 but cannot
# create or open files with Japanese names: compile one into the run's folder.
if ! locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
  mkdir -p "$VARDEL_RUN_DIR/locale"
  localedef -c -i ja_JP -f UTF-8 "$VARDEL_RUN_DIR/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
  export LOCPATH=$VARDEL_RUN_DIR/locale
fi
{ export LC_ALL=ja_JP.UTF-8; } 2>/dev/null  # Wine's ANSI code page becomes 932 (Shift-JIS)

vardel_wine_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$VARDEL_RUN_DIR"
}

vardel_wine_prepare() {
  wine64 wineboot -i >/dev/null 2>&1
  # No window manager under Xvfb: without this Wine waits 2 s whenever a
  # top-level window (every message box) goes away.
  wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # A crash ends the program at once instead of waiting for the debugger
  # until the test's time limit.
  wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # wineboot leaves a desktop process without a display; let it end before
  # programs that create windows start under Xvfb.
  wineserver -w
}
