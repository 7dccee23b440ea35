#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Fails, naming them, when a tracked source file (C++, CMake, shell) lacks the
# project's SPDX licence line near its top.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
while IFS= read -r file; do
  if ! head -n 3 "$file" | grep -q "SPDX-License-Identifier: BSD-3-Clause"; then
    missing+=("$file")
  fi
done < <(git ls-files '*.cpp' '*.h' '*.sh' '*CMakeLists.txt' '*.cmake' .ci/run)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "check-licence-headers: no SPDX-License-Identifier line: ${missing[*]}" >&2
  exit 1
fi
echo "check-licence-headers: every source file names its licence"
