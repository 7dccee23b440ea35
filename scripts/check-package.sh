#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian package in build/ (cpack -G DEB) and shows what it holds
# and what it depends on. Run by hand; it installs nothing system-wide.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/veskarn_*.deb | head -n 1)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Section Depends
echo "== contents"
dpkg-deb --contents "$deb"
echo "== install it with: sudo apt install ./$deb"
