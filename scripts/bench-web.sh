#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make bench-web`: a recalculation in the web page, in Chromium, against vxcalc calc --runs of
# the given build, and their ratio.
#   scripts/bench-web.sh [BUILD]
set -euo pipefail
build=${1:-build/release}
VXCALC=$(realpath "$build/src/cli/vxcalc") VX_WEB_DIR=$(realpath build/web) node bench/web/page.mjs
