#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "veskarn: no graphical display found (DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or over ssh -X." >&2
  exit 1
fi
exec ./build/app/veskarn "$@"
