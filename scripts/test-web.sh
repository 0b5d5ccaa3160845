#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The web page's test: build/web/ served on 127.0.0.1, driven in Chromium, its figures held
# against vxcalc of the given build.
#   scripts/test-web.sh [BUILD]
set -euo pipefail
build=${1:-build/dev}
VXCALC=$(realpath "$build/src/cli/vxcalc") VX_WEB_DIR=$(realpath build/web) \
  node --test --test-concurrency=1 tests/web/
