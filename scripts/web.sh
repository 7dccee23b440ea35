#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The web edition: installs what is missing to build and serve it (Debian's
# emscripten, python3), builds the site into build-web/site/ (static files
# only) and serves it on http://127.0.0.1:8080 with python3's static server.
# With --build it only builds. With --release it builds and writes the two
# downloads into build-web/release/: veskarn.html (the whole page in one file,
# which opens from disk) and veskarn-web.zip (the site for a web server, which
# keeps itself for offline use), each with its SHA-256 beside it. None of them
# needs npm nor the network once the packages are there; the tests' own needs
# are the test command's business.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --web

# emscripten's optimizer runs under node and needs Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=Release >/dev/null
# At most four jobs: the machine is shared (JOBS sets another number).
cmake --build build-web/wasm -j"${JOBS:-4}"

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/site/* "$site/"
cp build-web/wasm/web/veskarn.js build-web/wasm/web/veskarn.wasm "$site/"
# Every script of the site is an ES module. Browsers know it from how the
# page loads them; node (the module tests) reads it from the nearest
# package.json, and node 18 has no other way to tell.
printf '{\n  "type": "module"\n}\n' >"$site/package.json"
# The version the About view shows, the commit after it where there is one.
version=$(sed -n 's/^project(veskarn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
commit=$(git rev-parse --short HEAD 2>/dev/null || true)
version="$version${commit:+ ($commit)}"
python3 web/package_site.py stamp "$site" "$version"
echo "web.sh: the site is in $site ($(du -sk "$site" | cut -f1) KB)"
# The same site with a module that adds the tests' own analysis (browser tests).
rm -rf build-web/site-test && cp -r "$site" build-web/site-test
cp build-web/wasm/tests/web/veskarn.js build-web/wasm/tests/web/veskarn.wasm build-web/site-test/
python3 web/package_site.py stamp build-web/site-test "$version"

if [ "${1:-}" = "--release" ]; then
  rm -rf build-web/release
  python3 web/package_site.py release "$site" build-web/release "$version"
  exit 0
fi

if [ "${1:-}" = "--build" ]; then
  exit 0
fi
echo "web.sh: open http://127.0.0.1:8080/ (Ctrl+C stops the server)"
exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$site"
