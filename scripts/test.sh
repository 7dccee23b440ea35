#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's time on standard error, to see where a run's minutes go.
step_start=$(date +%s)
step_done() {
  local now
  now=$(date +%s)
  echo "test.sh: $1 took $((now - step_start)) s" >&2
  step_start=$now
}
./scripts/install-deps.sh --desktop --web --web-tests --r
step_done "installing what is missing"
./scripts/build.sh
step_done "the build"

# The printing test prints for real on a PDF printer set up as the default.
# If that printer cannot be set up, say so loudly and fail, after running the
# rest of the tests.
printer_ok=1
if ! ./scripts/start-test-printer.sh; then
  printer_ok=0
  echo "test.sh: ERROR: the test printer could not be set up; the printing test will fail" >&2
fi

ctest --test-dir build --output-on-failure -j"$(nproc)"
step_done "the tests"

# The fast tests again with every result of the C library's exp, log, pow and
# trigonometric functions one unit in the last place higher, then lower: a
# stand-in for another processor's x87 instructions, whose last bit differs
# between makers and generations. A test that fails here would fail on some
# user's machine.
shift_library="$PWD/build/tests/shift/libveskarn_transcendental_shift.so"
for direction in up down; do
  echo "test.sh: fast tests with transcendental results shifted $direction"
  LD_PRELOAD="$shift_library" VESKARN_SHIFT="$direction" \
    ctest --test-dir build --output-on-failure -j"$(nproc)" -LE "slow|system"
done
step_done "the tests with shifted transcendental results"

# The fast tests again with the software x87 real forced, as on Apple silicon,
# with Microsoft's compiler and in the page (long double is not the x87's
# there), built with clang-14 so that a second compiler builds and tests the
# core: every printed value must be the x87 build's.
./scripts/test-soft-extended.sh
step_done "the software real's build (clang) and fast tests"

# The web edition: the core compiled to WebAssembly, under node (its reports
# against the native batch command's) and in headless chromium (the page, as
# a user drives it). The tests' npm packages (playwright-core, which drives
# Debian's chromium; no browser is downloaded) are fetched with npm ci whenever
# what is installed differs from what the lock file names.
# --release: the site as built, and the two downloads, which the browser tests open too.
./scripts/web.sh --release
step_done "the web build"
if ! (cd web && node -e '
  const locked = require("./package-lock.json").packages;
  for (const [path, entry] of Object.entries(locked)) {
    if (path && require("./" + path + "/package.json").version !== entry.version) process.exit(1);
  }' 2>/dev/null); then
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
fi
node --test web/tests/module/ web/tests/browser/
step_done "the web tests"

# The R package: the core compiled by R's own toolchain, checked as CRAN
# would (offline), its tests comparing its numbers with the batch command's.
./scripts/r-package.sh --check
step_done "the R package's build and check"

# Every C++ file as clang-format makes it, and every source file with its
# licence line (checked after the tests, so that
# both are reported; either fails the run).
format_ok=1
if ! ./scripts/check-format.sh; then
  format_ok=0
fi
if ! ./scripts/check-licence-headers.sh; then
  format_ok=0
fi

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer. The
# fuzz targets' seed and crash inputs are replayed by ctest in both builds;
# fuzzing itself (scripts/fuzz.sh, a third build with clang) is left out of
# this command, whose whole run must stay within CI's 20 minutes.
./scripts/test-sanitize.sh
step_done "the sanitizers' build and tests"

if [ "$printer_ok" -eq 0 ] || [ "$format_ok" -eq 0 ]; then
  exit 1
fi
