#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the build into a staging folder as into /usr/local (DESTDIR), then
# checks what landed there: exactly the expected files, the installed
# veskarn-batch giving the first worked example's report byte for byte, and
# the menu entry, AppStream metadata and manual pages passing their validators.
#
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
staging=$(mktemp -d "${TMPDIR:-/tmp}/veskarn-staging.XXXXXX")
trap 'rm -rf "$staging"' EXIT
failures=0
fail() { echo "check_install: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$staging" cmake --install "$build" --prefix /usr/local >/dev/null
root="$staging/usr/local"

expected="bin/veskarn
bin/veskarn-batch
share/applications/veskarn.desktop
share/doc/veskarn/copyright
share/icons/hicolor/64x64/apps/veskarn.png
share/icons/hicolor/scalable/apps/veskarn.svg
share/man/man1/veskarn-batch.1
share/man/man1/veskarn.1
share/metainfo/org.veskarn.Veskarn.metainfo.xml"
installed=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
  fail "installed files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$installed") >&2 || true
fi

# The installed command, run from the staging folder, as a user would.
if ! "$root/bin/veskarn-batch" "$source/tests/install/first_example.csv" >"$staging/report.txt"; then
  fail "the installed veskarn-batch failed"
elif ! cmp -s "$staging/report.txt" "$source/tests/install/first_example_report.txt"; then
  fail "the installed veskarn-batch's report differs from the fixture"
  diff "$staging/report.txt" "$source/tests/install/first_example_report.txt" >&2 || true
fi

desktop-file-validate "$root/share/applications/veskarn.desktop" ||
  fail "desktop-file-validate refused veskarn.desktop"
appstreamcli validate --no-net "$root/share/metainfo/org.veskarn.Veskarn.metainfo.xml" ||
  fail "appstreamcli refused the metainfo file"
for page in veskarn veskarn-batch; do
  warnings=$(groff -z -wall -man "$root/share/man/man1/$page.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
done

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "check_install: the staged install is complete and valid"
