#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the Debian packages of one or more parts of the project. Does
# nothing when everything is already there. Runs as root or through sudo.
#
#   install-deps.sh [--desktop] [--web] [--web-tests] [--r]
#
#   --desktop    (the default) the desktop program and its tests: compilers,
#                Qt, the test and benchmark libraries, CUPS with a PDF printer
#                for the printing test, the formatting and fuzzing tools
#   --web        only what the web page needs to be built and served:
#                emscripten with cmake and make, the JSON library of the
#                module's boundary (header-only), python3 for the static server
#                and the packaging, esbuild to bundle the release's scripts
#   --web-tests  what the web tests need besides: chromium (headless) and
#                node with npm (the tests' npm packages are not Debian's; the
#                test command fetches them with npm ci)
#   --r          the R package (scripts/r-package.sh): R with its compilers,
#                the C++ binding's headers, testthat, the vignette's knitr and
#                rmarkdown with pandoc, qpdf for the check of the built
#                vignette, all Debian's
set -euo pipefail

DESKTOP=(
  g++ cmake make pkg-config git
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev
  clang-14 libclang-rt-14-dev clang-format
  cups cups-client cups-bsd cups-filters printer-driver-cups-pdf poppler-utils
  fonts-liberation fonts-dejavu-core
  desktop-file-utils appstream groff-base
)
WEB=(emscripten cmake make python3 nlohmann-json3-dev esbuild)
WEB_TESTS=(chromium ca-certificates)
R_PACKAGE=(r-base-dev r-cran-cpp11 r-cran-testthat r-cran-knitr r-cran-rmarkdown pandoc qpdf)

if [ "$#" -eq 0 ]; then
  set -- --desktop
fi
PACKAGES=()
for part in "$@"; do
  case "$part" in
    --desktop) PACKAGES+=("${DESKTOP[@]}") ;;
    --web) PACKAGES+=("${WEB[@]}") ;;
    --r) PACKAGES+=("${R_PACKAGE[@]}") ;;
    --web-tests)
      PACKAGES+=("${WEB_TESTS[@]}")
      # Node.js may come from another source that bundles npm: ask for
      # Debian's only when there is none at all.
      command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
      command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
      ;;
    *)
      echo "install-deps: unknown option $part (use --desktop, --web, --web-tests or --r)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    case " ${missing[*]} " in
      *" $p "*) ;;
      *) missing+=("$p") ;;
    esac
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
