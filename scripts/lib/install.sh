# Sourced by the scripts that install Debian packages: runs apt-get as root,
# through sudo when this user is not root.

vardel_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# vardel_apt_install [apt-get install options...] PACKAGE...
# Installs quietly, without questions; refreshes the package lists first.
vardel_apt_install() {
  vardel_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
  vardel_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}
