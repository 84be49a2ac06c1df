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

# The fonts of every run. Wine draws text with the fonts that fontconfig
# names, so a run that saw the machine's fonts would measure the dialog's
# texts with whatever the machine happens to have. Every run sees these and
# what Wine itself ships, and nothing else (tests/scripts/wine_settings_test.cpp
# checks it): IPAGothic and IPAPGothic, Debian's fonts-ipafont-gothic
# (scripts/setup.sh installs it), a Japanese UI font of the kind every
# Japanese Windows has, with a proportional face for the dialog's ＭＳ Ｐゴシック
# (see the replacements below) and a fixed one.
VARDEL_FONT_FILES=(/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
                   /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf)
# Wine's own fonts (Debian's fonts-wine, which the wine packages bring):
# among them Marlett, whose glyphs are the caption buttons' symbols (its "r"
# is the close box's cross). This Wine looks for them in its data folder's
# ../fonts (/usr/share/fonts, where they are not) besides asking fontconfig,
# so only the font set makes them seen.
VARDEL_WINE_FONT_FOLDER=/usr/share/wine/fonts

# vardel_font_set FOLDER: copies the fonts into FOLDER/fonts with a
# fontconfig file that names that folder alone, its cache beside it, and
# exports FONTCONFIG_FILE. The copies lie outside the emulated 32-bit Wine's
# private root, whose own fontconfig files and fonts would otherwise stand
# in for the system's: both builds see the same files.
vardel_font_set() {
  local fonts=$1/fonts
  mkdir -p "$fonts/files" "$fonts/wine" "$fonts/cache"
  cp "${VARDEL_FONT_FILES[@]}" "$fonts/files/"
  cp "$VARDEL_WINE_FONT_FOLDER"/*.ttf "$fonts/wine/"
  cat >"$fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$fonts/files</dir>
  <dir>$fonts/wine</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
CONF
  export FONTCONFIG_FILE=$fonts/fonts.conf
  unset FONTCONFIG_PATH FONTCONFIG_SYSROOT
}

# The network drive of a test session: a drive letter that Wine reports as
# remote (GetDriveTypeW: DRIVE_REMOTE), for the runs that check what the
# command does on a network folder. Wine's mount manager takes a drive's
# type from HKLM\Software\Wine\Drives (the prefix settings below) when it
# starts, for each drive that dosdevices maps: vardel_network_drive PREFIX
# FOLDER maps the drive to FOLDER before the prefix's server and services
# start (scripts/lib/wine_session.sh), each lane to a folder of its own.
VARDEL_NETWORK_DRIVE=n:
vardel_network_drive() {
  mkdir -p "$2"
  ln -sfn "$2" "$1/dosdevices/$VARDEL_NETWORK_DRIVE"
}

# vardel_wine_prefix_settings WINE...: writes the test prefix's settings into
# the current WINEPREFIX through the given Wine (a command and its first
# words, to which "reg import FILE" is appended): one import, one Wine
# process. Quiet; fails when it fails.
vardel_wine_prefix_settings() {
  local file status=0
  file=$(mktemp "${TMPDIR:-/tmp}/vardel-settings.XXXXXX")
  # UTF-16 with its byte-order mark: the Japanese value names arrive as
  # they are, whatever the locale of the Wine that imports them.
  {
    printf '\xff\xfe'
    iconv -f UTF-8 -t UTF-16LE <<'REG'
Windows Registry Editor Version 5.00

; No window manager under Xvfb: without this Wine waits 2 s whenever a
; top-level window (every message box) goes away.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

; A program that crashes ends at once instead of waiting for a debugger.
[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

; The test session's network drive (vardel_network_drive): Wine reports
; it as remote.
[HKEY_LOCAL_MACHINE\Software\Wine\Drives]
"n:"="network"

; 96 DPI, whatever the display says: dialog units come out in the same
; pixels on every machine.
[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:00000060

; The Japanese faces that dialogs name, as a Japanese Windows has them,
; drawn with the fonts of vardel_font_set.
[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS PGothic"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS Gothic"="IPAGothic"
REG
  } >"$file"
  "$@" reg import "Z:${file//\//\\}" >/dev/null 2>&1 || status=$?
  rm -f "$file"
  return $status
}

# vardel_wine_lane: in a program that CTest runs on a lane of a parallel
# test run (scripts/lib/wine_session.sh), exports that lane's WINEPREFIX
# and DISPLAY, so that programs running side by side share no prefix (its
# registry, its temporary folder), no wineserver (its foreground window, its
# focus) and no display. CTest names the lane in
# CTEST_RESOURCE_GROUP_0_LANES ("id:1,slots:1"). Outside a lane: nothing.
vardel_wine_lane() {
  local lane=${CTEST_RESOURCE_GROUP_0_LANES-}
  [ -n "$lane" ] && [ -n "${VARDEL_LANES_DIR-}" ] || return 0
  lane=${lane#id:}
  lane=${lane%%,*}
  local settings=$VARDEL_LANES_DIR/$lane.env
  [ -f "$settings" ] || { echo "no settings for test lane $lane in $VARDEL_LANES_DIR" >&2; return 1; }
  source "$settings"
  export WINEPREFIX DISPLAY
}

