#!/usr/bin/env bash
# $1 $2: the Wine runner and its prefix; $3: a Windows program that links the driver binding (a
# test program, which lists its tests if it starts, or quenlo.exe itself).
# Copied where no trivdrv.dll lies beside it, the program must not start.
set -euo pipefail
alone=$(mktemp -d)
trap 'rm -rf "$alone"' EXIT
cp "$3" "$alone/"
status=0
timeout 300 "$1" "$2" "$alone/$(basename "$3")" --gtest_list_tests >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || { echo "started without trivdrv.dll"; exit 1; }
echo "without trivdrv.dll: did not start (exit $status)"
