#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make web`: the calculator compiled to WebAssembly with Debian's emscripten, and the page
# around it, into build/web/. Fails when the page with its module is over 1 MB compressed.
set -euo pipefail
out=${1:-build/web}
wasm=build/web-wasm
# Debian's em++ finds its acorn module only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f "$wasm/build.ninja" ]; then
  emcmake cmake -S web -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$wasm"

mkdir -p "$out"
version=$(sed -n 's/.*kVersion = "\([0-9.]*\)".*/\1/p' src/base/Version.h)
cp web/index.html web/app.js web/app.css "$wasm/vxcalc.js" "$out/"
cp assets/vx.svg assets/VX_logo_small.svg assets/vx_zenna.svg "$out/"
# The kept copy is named for the version and the module, so that a new build replaces it.
stamp=$version-$(sha256sum "$wasm/vxcalc.js" web/app.js web/index.html web/app.css | sha256sum | cut -c1-12)
sed "s/@VERSION@/$stamp/" web/sw.js >"$out/sw.js"

size=$(cat "$out"/* | gzip -9 | wc -c)
echo "build/web: $(du -cb "$out"/* | tail -1 | cut -f1) bytes, $size bytes compressed (gzip -9)"
if [ "$size" -gt 1048576 ]; then
  echo "build/web: the page is over 1 MB compressed" >&2
  exit 1
fi
