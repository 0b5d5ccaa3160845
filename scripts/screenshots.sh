#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every window offscreen into docs/screenshots/*.png, and the web page (build/web/) in
# Chromium at a desktop's and at a phone's width.
set -euo pipefail
build=${1:-build/dev}
cmake --build "$build" --target vx-screenshots
# Every window on a screen with room for it, then those larger than a laptop's 1366 by 768 screen
# on such a screen, and at 1.5 times.
large=$(mktemp --suffix=.json)
laptop=$(mktemp --suffix=.json)
trap 'rm -f "$large" "$laptop"' EXIT
screen() {
  printf '{"screens": [{"name": "%s", "x": 0, "y": 0, "width": %d, "height": %d, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}\n' "$@"
}
screen large 1920 1200 >"$large"
screen laptop 1366 768 >"$laptop"
QT_QPA_PLATFORM="offscreen:configfile=$large" "$build/tools/vx-screenshots" docs/screenshots
QT_QPA_PLATFORM="offscreen:configfile=$laptop" "$build/tools/vx-screenshots" docs/screenshots 1366x768
QT_QPA_PLATFORM="offscreen:configfile=$laptop" QT_SCALE_FACTOR=1.5 "$build/tools/vx-screenshots" docs/screenshots 1366x768-1.5x
node tools/web-screenshots.mjs docs/screenshots
