#!/usr/bin/env bash
# Starts the program from a build folder.
set -euo pipefail
build=${1:-build/dev}
exec "$build/src/cli/vxcalc" calc F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5
