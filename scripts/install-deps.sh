#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the Debian packages this project needs to build, test and print;
# with --web also those of the web edition (emscripten, chromium for the
# browser tests, node and npm, python3 for the static server). Does nothing
# when everything is already there. Runs as root or through sudo.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev
  clang-14 libclang-rt-14-dev clang-format
  cups cups-client cups-bsd cups-filters printer-driver-cups-pdf poppler-utils
  fonts-liberation fonts-dejavu-core
  desktop-file-utils appstream groff-base
  nlohmann-json3-dev
)

if [ "${1:-}" = "--web" ]; then
  PACKAGES+=(emscripten chromium python3)
  # Node.js may come from another source that bundles npm: ask for Debian's
  # only when there is none at all.
  command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
