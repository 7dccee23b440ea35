#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the libFuzzer targets in build-fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, coverage on the whole library) and runs each
# for the given number of seconds (default 15).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: field_parser control_data_file batch_csv analysis_run request_reading
# (all when none is named). Each runs on build-fuzz/corpus/<target> (what it finds)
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
  targets=(field_parser control_data_file batch_csv analysis_run request_reading)
fi

# -O1, as the sanitizers' and libFuzzer's documentation suggests: a fraction
# of the optimiser's build time for a small loss of executions per second.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DVESKARN_FUZZ=ON -DVESKARN_SANITIZE=ON -DVESKARN_BUILD_TESTS=OFF -DVESKARN_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build build-fuzz --target "${build_targets[@]}" -j"$(nproc)"

status=0
for t in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/$t/seed"
  work="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  echo "fuzz.sh: $t for ${seconds}s" >&2
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/tests/fuzz/fuzz_$t" "$work" "$seeds" \
      -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$findings/" -print_final_stats=1 2> "build-fuzz/fuzz_$t.log"; then
    status=1
    echo "fuzz.sh: $t FAILED; see build-fuzz/fuzz_$t.log and $findings/" >&2
  fi
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "build-fuzz/fuzz_$t.log" >&2 || true
done
exit "$status"
