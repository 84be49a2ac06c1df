#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# release package need and this machine lacks. Quiet, and does nothing when
# everything is there. With --wine32, also what the i686 test run needs.
#
# A package counts as present only when all its files are there and intact
# (dpkg --verify): a package that dpkg lists as installed but whose compiler,
# archiver or loader has gone is installed again.
source "$(dirname "$0")/lib/common.sh"
source "$top/scripts/lib/install.sh"

# The test command's 32-bit run needs more: Debian's 32-bit Wine under
# emulation, in a private root (scripts/setup_wine32.sh).
if [ "${1-}" = --wine32 ]; then
  "$0"
  exec "$top/scripts/setup_wine32.sh"
fi

packages=(
  cmake
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix gcc-mingw-w64-i686-posix-runtime
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime
  gcc-mingw-w64-base binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  mingw-w64-common mingw-w64-i686-dev mingw-w64-x86-64-dev
  wine64 libwine
  xvfb xauth
  googletest
  locales
  fonts-ipafont-gothic
  zip unzip
  clang clang-tidy clang-format lld
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
present=()
for package in "${packages[@]}"; do
  if installed "$package"; then present+=("$package"); else missing+=("$package"); fi
done

# Files of installed packages that are gone or changed (configuration files
# aside), and the packages they belong to.
if [ ${#present[@]} -gt 0 ]; then
  while read -r path; do
    owner=$(dpkg-query -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [ -n "$owner" ] && [[ " ${missing[*]-} " != *" $owner "* ]] && missing+=("$owner")
  done < <(dpkg --verify "${present[@]}" 2>/dev/null |
             awk '$1 == "missing" || ($1 ~ /^..5/ && $2 != "c") { print $NF }')
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
vardel_apt_install --reinstall "${missing[@]}"
