#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan (g++) and runs the tests there. The input sweep and the search
# agreement tests (whose reference search is slow by design) are left to the
# normal build: under the sanitizers they would take many times longer and
# finds nothing the replayed fuzz inputs and the unit tests do not reach. So
# are the widget tests, whose Qt-heavy build would take this pass past the
# test command's time budget (they run in the normal build, and twice more
# under the shifted transcendental results).
set -euo pipefail
cd "$(dirname "$0")/.."
# -O1, as the sanitizers' own documentation suggests: it compiles in a fraction
# of the optimiser's time and the tests run here are the quick ones.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DVESKARN_SANITIZE=ON -DVESKARN_BUILD_BENCH=OFF -DVESKARN_WIDGET_TESTS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -LE slow
