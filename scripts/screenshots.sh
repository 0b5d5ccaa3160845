#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every window offscreen into docs/screenshots/*.png, and the web page (build/web/) in
# Chromium at a desktop's and at a phone's width.
set -euo pipefail
build=${1:-build/dev}
cmake --build "$build" --target vx-screenshots
QT_QPA_PLATFORM=offscreen "$build/tools/vx-screenshots" docs/screenshots
node tools/web-screenshots.mjs docs/screenshots
