#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Makes a PDF printer the system's default printer, for the printing tests:
# starts the CUPS scheduler when it is not running (CI machines have no
# systemd, so cupsd is started directly), adds the cups-pdf queue VeskarnPDF
# and makes it the default. Prints the folder where its PDFs land.
# Needs root (or sudo). Fails loudly when the printer cannot be set up.
set -euo pipefail

QUEUE=VeskarnPDF
CONF=/etc/cups/cups-pdf.conf
# Every job's PDF lands here, whoever prints it, so the test knows where to look.
OUT_DIR=/var/spool/cups-pdf/veskarn

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "start-test-printer: need root or sudo to set up the test printer" >&2
    exit 1
  fi
fi

for tool in /usr/sbin/cupsd lpadmin lpstat lpinfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "start-test-printer: $tool is missing (run scripts/install-deps.sh)" >&2
    exit 1
  fi
done

# cups-pdf writes into Out; point it at one known folder.
if ! grep -qx "Out $OUT_DIR" "$CONF"; then
  $SUDO sed -i -E '/^[[:space:]]*Out[[:space:]]/d' "$CONF"
  echo "Out $OUT_DIR" | $SUDO tee -a "$CONF" >/dev/null
fi
$SUDO mkdir -p "$OUT_DIR"
$SUDO chmod 1777 "$OUT_DIR"

if ! lpstat -r 2>/dev/null | grep -q "scheduler is running"; then
  $SUDO mkdir -p /run/cups
  $SUDO /usr/sbin/cupsd
  for _ in $(seq 1 60); do
    if lpstat -r 2>/dev/null | grep -q "scheduler is running"; then break; fi
    sleep 0.5
  done
  if ! lpstat -r 2>/dev/null | grep -q "scheduler is running"; then
    echo "start-test-printer: cupsd did not start" >&2
    exit 1
  fi
fi

PPD=$(lpinfo -m 2>/dev/null | awk '$1 ~ /cups-pdf\/CUPS-PDF_noopt\.ppd$/ { print $1; exit }')
if [ -z "$PPD" ]; then
  PPD=$(lpinfo -m 2>/dev/null | awk 'tolower($1) ~ /cups-pdf/ { print $1; exit }')
fi
if [ -z "$PPD" ]; then
  echo "start-test-printer: no cups-pdf PPD found (is printer-driver-cups-pdf installed?)" >&2
  exit 1
fi

# cups-pdf takes PostScript. The default PDF-to-PostScript conversion turns
# the program's embedded font subsets into glyph codes with no Unicode mapping,
# so the PDF that comes out has no readable text; converting with pdftocairo
# keeps the glyph names and the text can be read back.
$SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$PPD" -o pdftops-renderer-default=pdftocairo 2>/dev/null
$SUDO lpadmin -d "$QUEUE"

if ! lpstat -d 2>/dev/null | grep -q "$QUEUE"; then
  echo "start-test-printer: $QUEUE did not become the default printer" >&2
  lpstat -d >&2 || true
  exit 1
fi
echo "start-test-printer: default printer $QUEUE; PDFs land in $OUT_DIR"
