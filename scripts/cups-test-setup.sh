#!/usr/bin/env bash
# Prepares the local CUPS scheduler for the printing tests (run as root; installs nothing):
# starts cupsd when it is not running, installs the "capture" backend, which copies each job
# to the file named in its device URI, and adds raw queues, one per test program so that
# tests running side by side do not share a capture file:
#   ORB_RAWJOB  capture:/tmp/orb-cups/rawjob.out  raw jobs of platform/print's tests
#   ORB_RAW     capture:/tmp/orb-cups/raw.out     the direct print mode of the print dialog
#   ORB_PDF     capture:/tmp/orb-cups/pdf.out     normal prints (Qt hands CUPS a PDF, kept as is)
# Without cups the script does nothing and the tests skip.
set -euo pipefail

if ! command -v lpadmin >/dev/null || [ ! -x /usr/sbin/cupsd ]; then
  echo "cups-test-setup: CUPS not installed, printing tests will skip"
  exit 0
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  /usr/sbin/cupsd
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
fi

install -d -m 0777 /tmp/orb-cups
backend=/usr/lib/cups/backend/capture
cat > "$backend" <<'SH'
#!/bin/sh
# CUPS backend: copies the job (file in $6, else standard input) to the path of the URI.
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Capture to a file"'
  exit 0
fi
out="${DEVICE_URI#capture:}"
tmp="$out.part"
if [ -n "$6" ]; then cat "$6" > "$tmp"; else cat > "$tmp"; fi || exit 1
chmod 0644 "$tmp"
mv "$tmp" "$out"
exit 0
SH
chmod 0755 "$backend"

lpadmin -p ORB_RAWJOB -E -v capture:/tmp/orb-cups/rawjob.out -m raw 2>/dev/null
lpadmin -p ORB_RAW -E -v capture:/tmp/orb-cups/raw.out -m raw 2>/dev/null
lpadmin -p ORB_PDF -E -v capture:/tmp/orb-cups/pdf.out -m raw 2>/dev/null
cupsenable ORB_RAWJOB ORB_RAW ORB_PDF
cupsaccept ORB_RAWJOB ORB_RAW ORB_PDF
echo "cups-test-setup: queues ORB_RAWJOB, ORB_RAW and ORB_PDF ready"
