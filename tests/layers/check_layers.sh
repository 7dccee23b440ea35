#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Fails when a source file includes a header of a layer above its own. The
# statistics families come from families.txt, the one list of them: a family
# may use distrib/, numerics/ and the families on the lines above its own.
# The input layer uses no family; batch/ and r-generate/ (the R package's
# functions and help pages) stand beside the windows and may use only the
# core beneath the platform layer.
set -euo pipefail
root="${1:?usage: check_layers.sh SOURCE_DIR}"
cd "$root"

declare -A allowed
allowed[distrib]="distrib"
allowed[numerics]="distrib numerics"
below="distrib numerics"
families=""
while read -r line; do
  for family in $line; do
    allowed[$family]="$below $family"
  done
  below="$below $line"
  families="$families $line"
done < <(grep -E '^[a-z]' families.txt)
statistics="$below"

allowed[input]="distrib numerics input"
allowed[chart]="$statistics input chart"
allowed[analyses]="$statistics input chart analyses"
allowed[platform]="${allowed[analyses]} platform"
allowed[results]="${allowed[platform]} results"
allowed[worksheet]="${allowed[results]} worksheet"
allowed[app]="${allowed[worksheet]} app"
allowed[batch]="${allowed[analyses]} batch"
allowed[r-generate]="${allowed[analyses]} r-generate"
allowed[web]="${allowed[batch]} web"
allowed[bench]="${allowed[worksheet]} batch bench"

status=0
for layer in distrib numerics $families input chart analyses platform results worksheet app batch r-generate web bench; do
  if [ ! -d "$layer" ]; then
    echo "families.txt names $layer/, which does not exist" >&2
    status=1
    continue
  fi
  permitted=" ${allowed[$layer]} "
  while IFS= read -r line; do
    file="${line%%:*}"
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    if [[ "$permitted" != *" $included "* ]]; then
      echo "$file includes a header of $included/, a layer above $layer/: ${line#*:}" >&2
      status=1
    fi
  done < <(grep -HE '^\s*#include "[^/"]+/' "$layer"/*.h "$layer"/*.cpp 2>/dev/null || true)
done
if [ "$status" -eq 0 ]; then
  echo "every include points to the same layer or one below it"
fi
exit "$status"
