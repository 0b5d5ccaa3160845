#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages VX needs to build, test and run. Used by `make run` and `make test`.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libboost-dev libsqlite3-dev libgmime-3.0-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  libwmf-bin poppler-utils librsvg2-bin libreoffice-writer-nogui xdg-utils
  fontconfig fonts-liberation2 fonts-comfortaa fonts-urw-base35
  xvfb xauth
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool orca
  help2man dpkg-dev desktop-file-utils appstream man-db hyperfine python3-markdown lintian
  unicode-data
  nec2c
  emscripten nodejs chromium
)

# The web page's test drives Chromium with Playwright, pinned by tests/web/package-lock.json.
web_tests() {
  local dir
  dir="$(dirname "$0")/../tests/web"
  # Debian's nodejs comes without npm; a Node.js that brings its own (and conflicts with the
  # package) is used as it is.
  if ! command -v npm >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends npm
  fi
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.vx-lock"; then
    echo "Installing the web page's test packages (npm ci)"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.vx-lock)
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  web_tests
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
web_tests
