#!/usr/bin/env bash
# Sets up what the i686 test run needs, in a cache folder (scripts/lib/
# wine32.sh says where): Debian's 32-bit Wine in a private root, the emulator
# that runs it, and a Wine prefix made with both that each test run copies.
# Quiet, and does nothing when everything is there.
#
# Nothing is installed on the system. The emulator is qemu-i386 from Debian
# 13's qemu-user package: Debian 12's (qemu 7.2) cannot run two threads of one
# 32-bit Wine program that call into Wine at once, and every run of the
# command lists folders on worker threads while the host's thread pumps.
# Debian 13's binaries are static, so the package is downloaded from the
# system's own Debian archive (its trixie suite) and the one binary is
# unpacked; Debian 12's packages stay as they are. The i386 packages are
# downloaded the same way, from the system's own sources, and unpacked with
# dpkg-deb -x. Each download has an apt configuration and state of its own
# in the cache folder: the system's dpkg never hears of any of them.
#
# Fails (non-zero, with a message) when a package cannot be downloaded, when
# the emulator does not run, when the i386 Wine would not match the system's
# wine64 (the two talk to one wineserver), or when the prefix cannot be made;
# a half-made part is thrown away and made again on the next call, and so are
# a root and a prefix made with another emulator or another Wine.
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/wine32.sh"

# The Debian release whose qemu-user runs threaded 32-bit Wine (qemu 10).
qemu_suite=trixie

# private_apt FOLDER ARCH: an apt configuration and package state of its own
# under FOLDER, for packages of ARCH, with empty sources for the caller to
# fill in and nothing installed (every dependency is downloaded); exports
# APT_CONFIG.
private_apt() {
  local apt=$1 arch=$2
  mkdir -p "$apt"/{state/lists/partial,cache,archives/partial,sources.list.d,preferences.d}
  : >"$apt/state/status"
  : >"$apt/sources.list"
  rm -f "$apt"/sources.list.d/*
  cat >"$apt/apt.conf" <<CONF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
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
}

# The address of the Debian archive that serves the system's own release, as
# the system's sources give it (apt reads them, whatever their format).
debian_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  env -u APT_CONFIG apt-get indextargets --no-release-info --format '$(RELEASE) $(SITE)' \
    'Identifier: Packages' | awk -v release="$codename" '$1 == release { print $2; exit }'
}

make_qemu() {
  local archive
  archive=$(debian_archive)
  [ -n "$archive" ] || { echo "setup: the system's sources name no Debian archive" >&2; return 1; }
  local apt=$VARDEL_WINE32_DIR/apt-$qemu_suite
  private_apt "$apt" amd64
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$archive" "$qemu_suite" \
    >"$apt/sources.list.d/debian-$qemu_suite.sources"
  apt-get update -qq >/dev/null
  # The package alone: its binaries are static and need nothing else.
  rm -f "$apt"/archives/qemu-user_*.deb
  (cd "$apt/archives" && apt-get download -qq qemu-user >/dev/null)
  local file
  file=$(echo "$apt"/archives/qemu-user_*.deb)
  [ -f "$file" ] || { echo "setup: qemu-user was not downloaded from $archive $qemu_suite" >&2; return 1; }
  local folder=${VARDEL_WINE32_QEMU%/usr/bin/qemu-i386}
  rm -rf "$folder"
  mkdir -p "$folder"
  # The one emulator of the package's forty.
  dpkg-deb --fsys-tarfile "$file" | tar -x -C "$folder" ./usr/bin/qemu-i386
  rm -f "$file"
  "$VARDEL_WINE32_QEMU" --version >/dev/null ||
    { echo "setup: $VARDEL_WINE32_QEMU does not run" >&2; return 1; }
}

if ! "$VARDEL_WINE32_QEMU" --version >/dev/null 2>&1; then
  echo "setup: fetching qemu-i386 from Debian's $qemu_suite into $VARDEL_WINE32_DIR" >&2
  (make_qemu)
fi
emulator=$("$VARDEL_WINE32_QEMU" --version | sed -n 1p)

# The 32-bit Wine of the same version as the system's wine64, and the X
# client libraries that its X11 driver loads at run time (not dependencies).
version=$(dpkg-query -W -f='${Version}' wine64)
packages=(wine32="$version" wine32-preloader="$version" libwine="$version" fonts-wine
          libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2
          libxrender1 libxxf86vm1)
# What the root and the prefix were made with.
# The prefix carries the test settings of scripts/lib/wine_settings.sh: a
# change to them makes it again.
want="wine $version, $emulator"
settings=$(sha256sum "$top/scripts/lib/wine_settings.sh" | cut -c 1-16)
prefix_want="$want, settings $settings, fonts of the project's only"

make_root() {
  local apt=$VARDEL_WINE32_DIR/apt
  private_apt "$apt" i386
  # The system's sources, read for i386 only.
  cp /etc/apt/sources.list "$apt/" 2>/dev/null || true
  find /etc/apt/sources.list.d -maxdepth 1 \( -name '*.list' -o -name '*.sources' \) \
    -exec cp {} "$apt/sources.list.d/" \;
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
  # place that runs the real one under the emulator.
  local bin=$root/usr/lib/wine
  [ -f "$bin/wine-preloader.static" ] || mv "$bin/wine-preloader" "$bin/wine-preloader.static"
  rm -f "$bin/wine-preloader"
  printf '#!/bin/sh\nexec %q -L %q %q "$@"\n' "$VARDEL_WINE32_QEMU" "$root" \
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
  # The fonts that Wine registers in the prefix at its making are the ones
  # that fontconfig names then, and every run loads them again from the
  # registry: the project's font set here too, or the private root's own
  # fonts would show in every run.
  vardel_font_set "$prefix.fonts"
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
    timeout 300 "${VARDEL_WINE32[@]}" wineboot -i && vardel_wine_prefix_settings vardel_wine32
  } >/dev/null 2>&1 || status=$?
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
  vardel_wine32_end_processes "$prefix"
  unset WINEPREFIX FONTCONFIG_FILE
  rm -rf "$prefix.fonts"
  if [ $status -ne 0 ]; then
    echo "setup: making the 32-bit Wine prefix failed ($status)" >&2
    return 1
  fi
  rm -rf "$VARDEL_WINE32_PREFIX"
  mv "$prefix" "$VARDEL_WINE32_PREFIX"
  echo "$prefix_want" >"$VARDEL_WINE32_DIR/prefix.done"
}

if [ "$(cat "$VARDEL_WINE32_DIR/root.done" 2>/dev/null)" != "$want" ] ||
   [ ! -x "$VARDEL_WINE32_LOADER" ]; then
  echo "setup: making the 32-bit Wine root in $VARDEL_WINE32_ROOT" >&2
  rm -f "$VARDEL_WINE32_DIR/root.done" "$VARDEL_WINE32_DIR/prefix.done"
  (make_root)
fi
if [ "$(cat "$VARDEL_WINE32_DIR/prefix.done" 2>/dev/null)" != "$prefix_want" ] ||
   [ ! -d "$VARDEL_WINE32_PREFIX/drive_c" ]; then
  echo "setup: making the 32-bit Wine prefix" >&2
  (make_prefix)
fi
