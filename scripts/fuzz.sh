#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the libFuzzer targets in build-fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, coverage on the whole library) and runs each
# for the given number of seconds (default 15).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets (all when none is named):
#   field_parser control_data_file matrix_file   the readers of fields and files
#   batch_csv batch_rows command_line            the batch command's input
#   request_reading                              the declarations' reading of a row
#   analysis_run analysis_compute chart_layout   the computations and the charts
#   web_module                                   the page's module at its JSON boundary
# The computations' targets run with a per-input limit of TIMEOUT seconds
# (default 7: the sanitized -O1 build runs a row about 3.3 times slower than
# the release build, so 7 s here is the 2 s a row may take natively; each
# slow input is a finding, and the run goes on past it in
# libFuzzer's fork mode); the others with 60. Each runs on
# build-fuzz/corpus/<target> (what it finds)
# and tests/fuzz/corpus/<target>/seed (committed seeds). Crash, timeout and slow
# inputs land in build-fuzz/findings/<target>, outside the source tree: a
# finding is committed to tests/fuzz/corpus/<target>/crash (which ctest
# replays) only once reviewed and minimised (-minimize_crash=1), with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(field_parser control_data_file matrix_file batch_csv batch_rows command_line
    request_reading analysis_run analysis_compute chart_layout web_module)
fi
slow_limit="${TIMEOUT:-7}"
is_computation() {
  case "$1" in analysis_compute | chart_layout | web_module) return 0 ;; *) return 1 ;; esac
}

# -O1, as the sanitizers' and libFuzzer's documentation suggests: a fraction
# of the optimiser's build time for a small loss of executions per second.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DVESKARN_FUZZ=ON -DVESKARN_SANITIZE=ON -DVESKARN_BUILD_TESTS=OFF -DVESKARN_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build build-fuzz --target "${build_targets[@]}" -j"${FUZZ_BUILD_JOBS:-$(nproc)}"

status=0
for t in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/$t/seed"
  work="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  touch "build-fuzz/fuzz_$t.log.start"
  limits=(-timeout=60)
  if is_computation "$t"; then
    limits=(-timeout="$slow_limit" -fork=1 -ignore_timeouts=1 -ignore_ooms=0 -ignore_crashes=0)
  fi
  echo "fuzz.sh: $t for ${seconds}s" >&2
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/tests/fuzz/fuzz_$t" "$work" "$seeds" \
      -max_total_time="$seconds" "${limits[@]}" -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$findings/" -print_final_stats=1 2> "build-fuzz/fuzz_$t.log"; then
    status=1
    echo "fuzz.sh: $t FAILED; see build-fuzz/fuzz_$t.log and $findings/" >&2
  fi
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs|^#[0-9]+: cov" "build-fuzz/fuzz_$t.log" |
    tail -1 >&2 || true
  # A slow input is a finding as much as a crash is.
  slow=$(find "$findings" -name 'timeout-*' -newer "build-fuzz/fuzz_$t.log.start" | wc -l)
  if [ "$slow" -gt 0 ]; then
    status=1
    echo "fuzz.sh: $t: $slow inputs over ${slow_limit}s in $findings/" >&2
  fi
done
exit "$status"
