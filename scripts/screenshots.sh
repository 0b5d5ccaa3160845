#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every window offscreen into docs/screenshots/*.png.
set -euo pipefail
build=${1:-build/dev}
cmake --build "$build" --target vx-screenshots
QT_QPA_PLATFORM=offscreen "$build/tools/vx-screenshots" docs/screenshots
