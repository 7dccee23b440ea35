#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The R package: stages r/ with the core's sources in build-r/veskarn/ (the
# core stays in one place in git; R's toolchain compiles a copy), writes the
# per-analysis functions when their generator is built, writes the tests'
# data with the native batch command, and builds build-r/veskarn_1.0.0.tar.gz.
#
#   r-package.sh [--install] [--check]
#
#   --install   also installs the package into the user's library (R_LIBS_USER)
#   --check     also runs R CMD check --as-cran (offline) on the tarball and
#               fails on an ERROR or a WARNING
#
# The test data needs the native build (build/batch/veskarn-batch).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

install=0
check=0
for arg in "$@"; do
  case "$arg" in
    --install) install=1 ;;
    --check) check=1 ;;
    *)
      echo "r-package: unknown option $arg (use --install or --check)" >&2
      exit 2
      ;;
  esac
done

batch="$root/build/batch/veskarn-batch"
if [ ! -x "$batch" ]; then
  echo "r-package: $batch is missing: build the native tree first (scripts/build.sh)" >&2
  exit 1
fi
# The generator of vk_<name>() and its help pages, built with the native tree
# (r-generate/); VESKARN_R_GENERATOR names another.
GENERATOR=${VESKARN_R_GENERATOR:-}
if [ -z "$GENERATOR" ]; then
  GENERATOR=$root/build/r-generate/veskarn-r-generate
  [ -x "$GENERATOR" ] || GENERATOR=$root/build/r/veskarn-r-generate
fi

out=build-r
stage=$out/veskarn
rm -rf "$stage" "$out"/veskarn_*.tar.gz "$out"/veskarn.Rcheck
mkdir -p "$stage"
cp -R r/. "$stage/"
cp LICENSE "$stage/LICENSE.note"
# R's own licence field names the licence; its file holds the year and the
# holder alone, in the form R CMD check asks for.
{
  echo "YEAR: $(sed -n 's/^Copyright (c) \([0-9]*\),.*/\1/p' LICENSE | head -1)"
  echo "COPYRIGHT HOLDER: $(sed -n 's/^Copyright (c) [0-9]*, //p' LICENSE | head -1)"
} >"$stage/LICENSE"
mkdir -p "$stage/inst"
mv "$stage/LICENSE.note" "$stage/inst/LICENSE.BSD-3-Clause"

# The core: the folders with no Qt, each keeping its name so that the
# sources' includes work with -I. from src/.
families=$(grep -E '^[a-z]' families.txt | tr -s ' \t' '\n')
folders="distrib numerics $families input chart analyses"
objects=""
for folder in $folders; do
  mkdir -p "$stage/src/$folder"
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -e "$file" ] || continue
    case "$file" in
      chart/chart_painter.*) continue ;; # the desktop's QPainter drawing
    esac
    cp "$file" "$stage/src/$file"
    case "$file" in
      *.cpp) objects="$objects ${file%.cpp}.o" ;;
    esac
  done
done
sed -i "s|@CORE_OBJECTS@|${objects# }|" "$stage/src/Makevars"

if [ -x "$GENERATOR" ]; then
  "$GENERATOR" "$stage"
else
  echo "r-package: no generator at $GENERATOR: the package has no vk_ functions" >&2
fi

# The tests' data: each analysis's template rows and the reference rows, as
# the batch command computes them in full.
data=$stage/tests/testthat/data
mkdir -p "$data"
for analysis in $("$batch" --list-analyses | awk '{print $1}'); do
  "$batch" --template "$analysis" >"$data/${analysis}_template.csv"
  "$batch" --analysis "$analysis" --format csv --numbers full \
    -o "$data/${analysis}_template_full.csv" "$data/${analysis}_template.csv" \
    2>"$data/${analysis}_template_errors.txt" || true
done
# The shared reference tables beside the checkout, else the copies the
# batch command's own tests keep (the same rows).
references=../shared/reference
[ -d "$references" ] || references=tests/batch/data/reference
for reference in "$references"/*_reference.csv; do
  [ -e "$reference" ] || continue
  name=$(basename "$reference" _reference.csv)
  cp "$reference" "$data/${name}_reference.csv"
  "$batch" --analysis "$name" --format csv --numbers full \
    -o "$data/${name}_reference_full.csv" "$reference" \
    2>"$data/${name}_reference_errors.txt" || true
done

# The core compiled in parallel (a MAKEFLAGS already set is kept).
export MAKEFLAGS="${MAKEFLAGS:--j$(nproc)}"
(cd "$out" && R CMD build veskarn)
tarball=$out/veskarn_1.0.0.tar.gz

if [ "$install" -eq 1 ]; then
  library=$(Rscript -e 'cat(path.expand(Sys.getenv("R_LIBS_USER")))')
  mkdir -p "$library"
  R CMD INSTALL --library="$library" "$tarball"
fi

if [ "$check" -eq 1 ]; then
  # No network: neither CRAN's incoming checks nor the clock's check ask a
  # server.
  (cd "$out" && _R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_CRAN_INCOMING_=false \
    _R_CHECK_SYSTEM_CLOCK_=false \
    R CMD check --as-cran --no-manual "$(basename "$tarball")") || true
  log=$out/veskarn.Rcheck/00check.log
  status=$(grep '^Status:' "$log" || echo "Status: no status")
  echo "r-package: check $status" >&2
  if echo "$status" | grep -qE 'ERROR|WARNING|no status'; then
    exit 1
  fi
fi
