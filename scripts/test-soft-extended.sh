#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds everything with the software x87 real forced (VESKARN_SOFT_EXTENDED:
# the path of Apple silicon, Microsoft's compiler and the page, where long
# double is not the x87's) in build-soft-clang, with clang (Debian's clang-14, so
# that the core is built and tested by a second compiler too), and runs the
# fast tests there: every printed value must be the x87 build's. The
# benchmarks and the widget tests are left out, to keep the test command
# within its time on a small machine: the widgets show what the same core
# computes, and the batch command's and the module's tests compare every
# printed value (the widget tests pass here too: build by hand with
# -DVESKARN_WIDGET_TESTS=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=${VESKARN_SOFT_COMPILER:-clang++-14}
cmake -S . -B build-soft-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" \
  -DVESKARN_SOFT_EXTENDED=ON -DVESKARN_BUILD_BENCH=OFF -DVESKARN_WIDGET_TESTS=OFF >/dev/null
cmake --build build-soft-clang -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-soft-clang --output-on-failure -j"$(nproc)" \
  -LE "slow|system"
