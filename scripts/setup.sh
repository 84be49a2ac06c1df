#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Quiet, and does nothing when everything is there.
#
# A package counts as present only when the file it is needed for is there:
# a package that dpkg lists as installed but whose file is gone is installed
# again.
set -euo pipefail

# file the build or the tests use -> the Debian package that provides it
requirements=(
  /usr/bin/cmake:cmake
  /usr/bin/i686-w64-mingw32-g++-posix:g++-mingw-w64-i686-posix
  /usr/bin/i686-w64-mingw32-gcc-posix:gcc-mingw-w64-i686-posix
  /usr/bin/x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix
  /usr/bin/x86_64-w64-mingw32-gcc-posix:gcc-mingw-w64-x86-64-posix
  /usr/bin/i686-w64-mingw32-windres:binutils-mingw-w64-i686
  /usr/bin/i686-w64-mingw32-objdump:binutils-mingw-w64-i686
  /usr/bin/x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64
  /usr/lib/wine/wine64:wine64
  /usr/lib/wine/wineserver64:wine64
  /usr/bin/xvfb-run:xvfb
  /usr/bin/Xvfb:xvfb
  /usr/bin/xauth:xauth
  /usr/src/googletest/CMakeLists.txt:googletest
  /usr/share/i18n/locales/ja_JP:locales
)

missing=()
for requirement in "${requirements[@]}"; do
  file=${requirement%%:*}
  package=${requirement#*:}
  if [ ! -e "$file" ] && [[ " ${missing[*]-} " != *" $package "* ]]; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq >/dev/null
"${sudo[@]}" apt-get install -y -qq --reinstall "${missing[@]}" >/dev/null
