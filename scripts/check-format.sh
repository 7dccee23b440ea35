#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Fails, naming them, when any tracked C++ file differs from what clang-format
# makes of it with the project's .clang-format. Fix with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
unformatted=()
while IFS= read -r file; do
  if ! "$format" --dry-run -Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(git ls-files '*.cpp' '*.h')
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "check-format: not formatted with clang-format: ${unformatted[*]}" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted"
