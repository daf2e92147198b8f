#!/usr/bin/env bash
# $1: a Windows program that links the driver binding. It must be a PE32 (i386) image that
# imports the six driver functions by name from trivdrv.dll (and, being a test program, the
# simulated board's test controls besides).
set -euo pipefail
i686-w64-mingw32-objdump -f "$1" | grep -q "file format pei-i386" || { echo "not PE32 i386"; exit 1; }
imports=$(i686-w64-mingw32-objdump -p "$1" |
    awk '/DLL Name:/ {on = ($3 == "trivdrv.dll"); next} on && NF == 3 && $2 ~ /^[0-9]+$/ {print $3}' |
    sort | tr '\n' ' ')
expected="GetNumCards QueryCardInfo RelInPort RelInPortB RelOutPort RelOutPortB TrivSimReset TrivSimSetClock "
[ "$imports" = "$expected" ] || { echo "imports from trivdrv.dll: $imports"; exit 1; }
echo "imports from trivdrv.dll by name: $imports"
