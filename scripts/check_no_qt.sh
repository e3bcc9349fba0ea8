#!/usr/bin/env bash
# Fails when any of the given shared libraries needs a Qt library at run time.
set -eu
status=0
for lib in "$@"; do
  if ldd "$lib" | grep -q 'libQt6'; then
    echo "FAIL: $lib needs Qt:"; ldd "$lib" | grep 'libQt6'; status=1
  else
    echo "ok: $lib links no Qt"
  fi
done
exit $status
