#!/usr/bin/env bash
# needs-53-bits.sh WINE_RUN PREFIX ARITHMETIC_TESTS CASE...: arithmetic_tests run with the x87
# unit left at 64-bit mantissas (QUENLO_TEST_X87_EXTENDED=1, as mingw-w64's start-up code leaves
# it) fails exactly in the cases named, by their guard texts: those that tell the two precisions
# apart, and no other; and no test fails but the two whose tables hold them (every case of those
# has its guard text, so a failure there without one would be a case not named).
set -uo pipefail
wine_run=$1 prefix=$2 program=$3
shift 3
out=$(QUENLO_TEST_X87_EXTENDED=1 "$wine_run" "$prefix" "$program" 2>&1)
status=$?
# Each failure's trace line: "FILE:LINE: GUARDS".
failed=$(awk '/^Google Test trace:/ {getline; sub(/^[^:]*:[0-9]+: /, ""); print}' <<<"$out" |
    tr -d '\r' | sort -u)
expected=$(printf '%s\n' "$@" | sort -u)
tests=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_.]*\) (.*/\1/p' <<<"$out" | tr -d '\r' | sort -u)
expected_tests=$(printf '%s\n' ArithmeticTest.AChannelValueIsItsProductRoundedOnce \
    ArithmeticTest.TheMeanRoundsItsSumsAndItsQuotientOnce)
if [ "$status" -eq 0 ]; then
    echo "arithmetic_tests passed at 64-bit precision: the tables no longer tell it apart"
    exit 1
fi
if [ "$tests" != "$expected_tests" ]; then
    echo "the tests that fail at 64-bit precision are not the two tables of roundings:"
    printf '  %s\n' $tests
    exit 1
fi
if [ "$failed" != "$expected" ]; then
    echo "the cases that fail at 64-bit precision are not the ones named:"
    diff <(echo "$expected") <(echo "$failed") | sed -n 's/^< /  named, but passes: /p; s/^> /  fails, but not named: /p'
    exit 1
fi
echo "at 64-bit precision exactly these fail, as they should:"
printf '  %s\n' "$@"
