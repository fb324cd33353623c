#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Korvo32 need,
# and only those that are missing. A second run installs nothing and does not touch
# the package lists.
set -euo pipefail

packages=(
  build-essential cmake g++
  qt6-base-dev
  libqt6gui6           # ships the xcb and offscreen platform plugins (libqxcb.so)
  qt6-qpa-plugins
  libgl-dev
  libgtest-dev googletest
  xvfb xauth xdotool imagemagick x11-utils   # the e2e run: display, input, screenshots
  python3-xlib         # e2e/wmclose.py: a window manager's close request
  dbus-daemon at-spi2-core python3-pyatspi   # e2e/test_a11y.sh: dbus-run-session, the AT-SPI bus, its client
  fonts-dejavu-core
  xdg-utils            # xdg-open: the default associations and the viewers' last resort
  fonts-dejavu-extra   # the condensed face for captions that do not fit
  fonts-symbola        # the pictures of control characters in names (U+2400 on), which DejaVu lacks
  attr                 # setfattr / getfattr, used by the attribute tests
  e2fsprogs            # chattr, used by the permission tests
  desktop-file-utils   # desktop-file-validate and appstreamcli validate: the install test
  appstream
  dpkg-dev file        # cpack -G DEB: dpkg-shlibdeps computes the dependencies, file finds the binaries
  clang libclang-rt-14-dev   # the fuzz targets: libFuzzer and the sanitizers for clang
  llvm                 # llvm-symbolizer: sanitizer reports name files and lines
  strace               # the crash-injection test kills and fails system calls with it
  util-linux           # setpriv: the tests' second pass as an unprivileged user
)

installed() {
  local status
  status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) || return 1
  [[ $status == "install ok installed" ]]
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=()
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing ${missing[*]}, and not root without sudo" >&2
    exit 1
  fi
  sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
