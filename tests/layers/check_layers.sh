#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Fails when a source file includes a header of a layer above its own. The
# layers, lowest first; batch/ stands beside the windows and may use only the
# statistics, the input layer and the chart.
set -euo pipefail
root="${1:?usage: check_layers.sh SOURCE_DIR}"
cd "$root"

allowed_for() {
  case "$1" in
    distrib)   echo "distrib" ;;
    analysis)  echo "distrib analysis" ;;
    montecarlo) echo "distrib analysis montecarlo" ;;
    # The statistics of each further family of analyses, side by side above
    # the classical tests and the Monte Carlo estimates.
    covariates|regression|profile|power) echo "distrib analysis montecarlo $1" ;;
    input)     echo "distrib analysis montecarlo covariates regression profile power input" ;;
    chart)     echo "distrib analysis montecarlo covariates regression profile power input chart" ;;
    analyses)  echo "distrib analysis montecarlo covariates regression profile power input chart analyses" ;;
    platform)  echo "distrib analysis montecarlo covariates regression profile power input chart analyses platform" ;;
    results)   echo "distrib analysis montecarlo covariates regression profile power input chart analyses platform results" ;;
    worksheet) echo "distrib analysis montecarlo covariates regression profile power input chart analyses platform results worksheet" ;;
    app)       echo "distrib analysis montecarlo covariates regression profile power input chart analyses platform results worksheet app" ;;
    batch)     echo "distrib analysis montecarlo covariates regression profile power input chart analyses batch" ;;
    web)       echo "distrib analysis montecarlo covariates regression profile power input chart analyses batch web" ;;
    bench)     echo "distrib analysis montecarlo covariates regression profile power input chart analyses platform results worksheet batch bench" ;;
  esac
}

status=0
for layer in distrib analysis montecarlo covariates regression profile power input chart analyses platform results worksheet app batch web bench; do
  allowed=" $(allowed_for "$layer") "
  while IFS= read -r line; do
    file="${line%%:*}"
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    if [[ "$allowed" != *" $included "* ]]; then
      echo "$file includes a header of $included/, a layer above $layer/: ${line#*:}" >&2
      status=1
    fi
  done < <(grep -HE '^\s*#include "[^/"]+/' "$layer"/*.h "$layer"/*.cpp 2>/dev/null || true)
done
if [ "$status" -eq 0 ]; then
  echo "every include points to the same layer or one below it"
fi
exit "$status"
