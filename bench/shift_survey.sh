#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# What a user on another processor would see: runs the batch command on the
# worked examples and on generated realistic and extreme inputs, unshifted and
# with every result of the C library's transcendental functions one unit in
# the last place higher and lower (tests/shift), and lists every printed value
# that changes, with its unshifted double. Run by hand after a build:
#
#   bench/shift_survey.sh [REALISTIC_COUNT] [EXTREME_COUNT] [BUILD_DIR]
#
# Needs python3 for the comparison. Exits 1 when a printed value changed.
set -euo pipefail
cd "$(dirname "$0")/.."
realistic=${1:-10000}
extreme=${2:-1000}
build=${3:-build}
batch="$build/batch/veskarn-batch"
shift_library="$PWD/$build/tests/shift/libveskarn_transcendental_shift.so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp tests/batch/data/numbers.csv "$work/examples.csv"
"$build/bench/veskarn_generate_cases" "$realistic" realistic > "$work/realistic.csv"
"$build/bench/veskarn_generate_cases" "$extreme" extreme > "$work/extreme.csv"

status=0
for set in examples realistic extreme; do
  in="$work/$set.csv"
  "$batch" --format csv --numbers full "$in" > "$work/$set.full" 2> /dev/null || true
  "$batch" --format csv "$in" > "$work/$set.none" 2> "$work/$set.none.err" || true
  for direction in up down; do
    LD_PRELOAD="$shift_library" VESKARN_SHIFT="$direction" \
      "$batch" --format csv "$in" > "$work/$set.$direction" 2> "$work/$set.$direction.err" || true
    LD_PRELOAD="$shift_library" VESKARN_SHIFT="$direction" \
      "$batch" --format csv --numbers full "$in" > "$work/$set.full-$direction" 2> /dev/null || true
  done
  python3 - "$work" "$set" <<'PY' || status=1
import csv, sys
work, name = sys.argv[1], sys.argv[2]
def rows(suffix):
    with open(f"{work}/{name}.{suffix}", newline="") as f:
        return list(csv.reader(f))
full, none = rows("full"), rows("none")
header = none[0]
changed = 0
values = sum(len(r) - 2 for r in none[1:])  # every cell but id and test
for direction in ("up", "down"):
    shifted = rows(direction)
    if len(shifted) != len(none):
        print(f"{name} {direction}: {len(none) - 1} rows unshifted, {len(shifted) - 1} shifted")
        changed += 1
    for a, b, f in zip(none[1:], shifted[1:], full[1:]):
        for column, (x, y, raw) in enumerate(zip(a, b, f)):
            if x != y:
                changed += 1
                print(f"{name} {direction} {a[0]} {header[column]}: {x} -> {y} (unshifted double {raw})")
    errors = open(f"{work}/{name}.none.err").read(), open(f"{work}/{name}.{direction}.err").read()
    if errors[0] != errors[1]:
        changed += 1
        print(f"{name} {direction}: the refused rows differ")
raw, largest = 0, 0.0
for direction in ("up", "down"):
    for a, b in zip(full[1:], rows("full-" + direction)[1:]):
        for x, y in zip(a[2:-1], b[2:-1]):
            if x != y:
                raw += 1
                if float(x) != 0:
                    largest = max(largest, abs(float(y) / float(x) - 1))
print(f"{name}: {len(none) - 1} rows, {values} printed values, {changed} changes under the two shifts"
      f" ({raw} raw doubles moved, largest relative move {largest:.3g})")
sys.exit(1 if changed else 0)
PY
done
exit $status
