#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every window offscreen into docs/screenshots/*.png.
set -euo pipefail
build=${1:-build/dev}
cmake --build "$build" --target vx-screenshots
QT_QPA_PLATFORM=offscreen "$build/tools/vx-screenshots" docs/screenshots
# The windows larger than a laptop's 1366 by 768 screen, on such a screen, and at 1.5 times.
screen=$(mktemp --suffix=.json)
trap 'rm -f "$screen"' EXIT
printf '{"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}\n' >"$screen"
QT_QPA_PLATFORM="offscreen:configfile=$screen" "$build/tools/vx-screenshots" docs/screenshots 1366x768
QT_QPA_PLATFORM="offscreen:configfile=$screen" QT_SCALE_FACTOR=1.5 "$build/tools/vx-screenshots" docs/screenshots 1366x768-1.5x
