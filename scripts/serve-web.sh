#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make run-web`: serves build/web/ on this machine only and prints its address.
set -euo pipefail
port=${PORT:-8028}
echo "The VX page: http://127.0.0.1:$port/  (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
