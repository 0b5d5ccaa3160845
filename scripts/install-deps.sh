#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages VX needs to build, test and run. Used by `make run` and `make test`.
# With --hand-checks also the readers the README's checks by hand use.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libboost-dev libsqlite3-dev libgmime-3.0-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  libwmf-bin poppler-utils librsvg2-bin xdg-utils
  fontconfig fonts-liberation2 fonts-comfortaa fonts-urw-base35
  xvfb xauth
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool orca
  help2man dpkg-dev desktop-file-utils appstream man-db hyperfine
  unicode-data
  nec2c
)

# Readers for the checks done by hand (README, Report document sizes), not needed to build or test.
if [ "${1:-}" = "--hand-checks" ]; then
  packages+=(libreoffice-writer-nogui)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
