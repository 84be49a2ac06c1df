# Sourced by the scripts that run Windows programs.
#
# vardel_wine_start makes a throwaway Wine prefix under a new temporary folder,
# with code page 932 for ANSI text, and removes it when the script exits. After
# it: VARDEL_RUN_DIR, WINEPREFIX and the rest of the Wine environment
# exported, wine64 on PATH.
source "$(dirname "${BASH_SOURCE[0]}")/wine_settings.sh"

vardel_wine_start() {
  export PATH=/usr/lib/wine:$PATH
  export WINEARCH=win64
  vardel_wine_settings_env

  VARDEL_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vardel-run.XXXXXX")
  export VARDEL_RUN_DIR
  export WINEPREFIX=$VARDEL_RUN_DIR/prefix
  trap vardel_wine_cleanup EXIT

  vardel_japanese_locale
  vardel_font_set "$VARDEL_RUN_DIR"

  wine64 wineboot -i >/dev/null 2>&1
  vardel_wine_prefix_settings wine64
  # wineboot leaves a desktop process without a display; let it end before
  # programs that create windows start under Xvfb.
  wineserver -w
}

# Makes Wine's ANSI code page 932 (Shift-JIS) with LC_ALL=ja_JP.UTF-8. Without
# a compiled ja_JP.UTF-8 locale Wine has code page 932 but cannot create or
# open files with Japanese names: compile one into the run's folder.
vardel_japanese_locale() {
  if ! locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
    mkdir -p "$VARDEL_RUN_DIR/locale"
    localedef -c -i ja_JP -f UTF-8 "$VARDEL_RUN_DIR/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
    export LOCPATH=$VARDEL_RUN_DIR/locale
  fi
  { export LC_ALL=ja_JP.UTF-8; } 2>/dev/null
}

vardel_wine_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$VARDEL_RUN_DIR"
}

# vardel_on_display COMMAND [ARG...]: runs the command with a virtual display.
vardel_on_display() {
  xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
}

# vardel_wine_program PROGRAM.exe [ARG...]: runs the Windows program on a
# virtual display and returns its exit status. Wine's processes end before
# the display does, so that none of them reports the lost display.
vardel_wine_program() {
  vardel_on_display bash -c 'wine64 "$@"; status=$?; wineserver -w; exit $status' run "$@"
}
