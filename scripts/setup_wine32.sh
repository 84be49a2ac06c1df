#!/usr/bin/env bash
# Sets up what the i686 test run needs: Debian's 32-bit Wine, run by
# qemu-i386 in user mode, in a private root under a cache folder
# (scripts/lib/wine32.sh says where), and a Wine prefix made with it that each
# test run copies. Quiet, and does nothing when everything is there.
#
# Only qemu-user (amd64) is installed on the system, without recommends, so
# that no binfmt handler is registered. The i386 packages are downloaded with
# a private apt configuration and unpacked with dpkg -x: no i386 package is
# ever installed system-wide, and the system's dpkg never hears of them.
#
# Fails (non-zero, with a message) when a package cannot be downloaded, when
# the i386 Wine would not match the system's wine64 (the two talk to one
# wineserver), or when the prefix cannot be made; a half-made root or prefix
# is thrown away and made again on the next call.
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/install.sh"
source "$top/scripts/lib/wine32.sh"

if ! command -v qemu-i386 >/dev/null; then
  echo "setup: installing qemu-user" >&2
  vardel_apt_install --no-install-recommends qemu-user
fi

# The 32-bit Wine of the same version as the system's wine64, and the X
# client libraries that its X11 driver loads at run time (not dependencies).
version=$(dpkg-query -W -f='${Version}' wine64)
packages=(wine32="$version" wine32-preloader="$version" libwine="$version" fonts-wine
          libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2
          libxrender1 libxxf86vm1)
want="wine $version"

make_root() {
  local apt=$VARDEL_WINE32_DIR/apt
  mkdir -p "$apt"/{state/lists/partial,cache,archives/partial,sources.list.d,preferences.d}
  : >"$apt/state/status"
  # The system's sources, read for i386 only, with a package state of its own
  # in which nothing is installed: every dependency is downloaded.
  cp /etc/apt/sources.list "$apt/" 2>/dev/null || : >"$apt/sources.list"
  find /etc/apt/sources.list.d -maxdepth 1 \( -name '*.list' -o -name '*.sources' \) \
    -exec cp {} "$apt/sources.list.d/" \;
  cat >"$apt/apt.conf" <<CONF
APT::Architecture "i386";
APT::Architectures { "i386"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Dir::State "$apt/state";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
Dir::Cache::archives "$apt/archives";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::Etc::Preferences "$apt/preferences";
Dir::Etc::PreferencesParts "$apt/preferences.d";
Debug::NoLocking "true";
CONF
  export APT_CONFIG=$apt/apt.conf
  apt-get update -qq >/dev/null
  # What would be installed into an empty system, by name and version: the
  # files to unpack, whatever else the archive folder holds from earlier runs.
  local chosen
  chosen=$(apt-get install -s -qq "${packages[@]}" | awk '$1 == "Inst" { print $2, substr($3, 2) }')
  [ -n "$chosen" ] || { echo "setup: no i386 packages to download" >&2; return 1; }
  apt-get install -y -qq --download-only "${packages[@]}" >/dev/null
  local files=() name ver
  while read -r name ver; do
    files+=("$(echo "$apt/archives/${name}_${ver//:/%3a}"_*.deb)")
  done <<<"$chosen"

  local root=$VARDEL_WINE32_ROOT
  rm -rf "$root"
  mkdir -p "$root"
  local file
  for file in "${files[@]}"; do
    dpkg-deb -x "$file" "$root"
  done

  # Wine re-launches itself through <bindir>/wine-preloader (a link to
  # wine-preloader.static), which the kernel cannot run: put a script in its
  # place that runs the real one under qemu-i386.
  local bin=$root/usr/lib/wine
  [ -f "$bin/wine-preloader.static" ] || mv "$bin/wine-preloader" "$bin/wine-preloader.static"
  rm -f "$bin/wine-preloader"
  printf '#!/bin/sh\nexec %q -L %q %q "$@"\n' "$(command -v qemu-i386)" "$root" \
    "$bin/wine-preloader.static" >"$bin/wine-preloader"
  chmod 755 "$bin/wine-preloader"

  # user32 loads zlib1.dll as a Wine built-in: libwine's package script makes
  # it from libz-mingw-w64's DLL with this marker at offset 64.
  local zlib=$root/usr/i686-w64-mingw32/lib/zlib1.dll
  local out=$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll
  { head -c 64 "$zlib"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$zlib"; } >"$out"

  # A library cache of its own: without it the emulated loader takes the
  # system's /lib32 libraries.
  [ -f "$root/etc/ld.so.conf" ] || echo 'include /etc/ld.so.conf.d/*.conf' >"$root/etc/ld.so.conf"
  ldconfig -r "$root"
  echo "$want" >"$VARDEL_WINE32_DIR/root.done"
}

make_prefix() {
  vardel_wine32_env
  local prefix=$VARDEL_WINE32_PREFIX.new
  rm -rf "$prefix"
  mkdir -p "$prefix"
  export WINEPREFIX=$prefix
  # Wine finds a prefix's server by the folder's inode: a server left from a
  # removed folder that had the same inode would serve this one, and its
  # owner's "wineserver -k" would kill this set-up.
  "$WINESERVER" -k >/dev/null 2>&1 || true
  # One server for the whole set-up: an emulated client that meets a server
  # still shutting down can stall for minutes.
  "$WINESERVER" -p
  local status=0
  {
    # About 40 s emulated; a stall fails the set-up instead of holding it.
    timeout 300 qemu-i386 -L "$VARDEL_WINE32_ROOT" "$VARDEL_WINE32_LOADER" wineboot -i &&
    # No window manager under Xvfb: without this Wine waits 2 s whenever a
    # top-level window goes away.
    vardel_wine32 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
    # A crash ends the program at once instead of waiting for the debugger.
    vardel_wine32 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  } >/dev/null 2>&1 || status=$?
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
  vardel_wine32_end_processes "$prefix"
  unset WINEPREFIX
  if [ $status -ne 0 ]; then
    echo "setup: making the 32-bit Wine prefix failed ($status)" >&2
    return 1
  fi
  rm -rf "$VARDEL_WINE32_PREFIX"
  mv "$prefix" "$VARDEL_WINE32_PREFIX"
  echo "$want" >"$VARDEL_WINE32_DIR/prefix.done"
}

if [ "$(cat "$VARDEL_WINE32_DIR/root.done" 2>/dev/null)" != "$want" ] ||
   [ ! -x "$VARDEL_WINE32_LOADER" ]; then
  echo "setup: making the 32-bit Wine root in $VARDEL_WINE32_ROOT" >&2
  rm -f "$VARDEL_WINE32_DIR/root.done" "$VARDEL_WINE32_DIR/prefix.done"
  (make_root)
fi
if [ "$(cat "$VARDEL_WINE32_DIR/prefix.done" 2>/dev/null)" != "$want" ] ||
   [ ! -d "$VARDEL_WINE32_PREFIX/drive_c" ]; then
  echo "setup: making the 32-bit Wine prefix" >&2
  (make_prefix)
fi
