#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program from a build folder.
set -euo pipefail
build=${1:-build/dev}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "        Start it from a desktop session, or on a headless machine: xvfb-run -a bash scripts/run.sh $build" >&2
    exit 1
fi
exec "$build/src/vx"
