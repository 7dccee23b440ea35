#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The web edition: installs what is missing (Debian's emscripten and chromium,
# the npm packages of the tests), builds the site into build-web/site/ (static
# files only) and serves it on http://127.0.0.1:8080 with an ordinary static
# server. With --build it only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --web

# emscripten's optimizer runs under node and needs Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/wasm -j"$(nproc)"

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/site/* "$site/"
cp build-web/wasm/web/veskarn.js build-web/wasm/web/veskarn.wasm "$site/"
echo "web.sh: the site is in $site ($(du -sk "$site" | cut -f1) KB)"
# The same site with a module that adds the tests' own analysis (browser tests).
rm -rf build-web/site-test && cp -r "$site" build-web/site-test
cp build-web/wasm/tests/web/veskarn.js build-web/wasm/tests/web/veskarn.wasm build-web/site-test/

# The tests' packages (playwright-core drives the system's chromium; no
# browser is downloaded).
if [ ! -d web/node_modules/playwright-core ] || [ ! -d web/node_modules/axe-core ]; then
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
fi

if [ "${1:-}" = "--build" ]; then
  exit 0
fi
echo "web.sh: open http://127.0.0.1:8080/ (Ctrl+C stops the server)"
exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$site"
