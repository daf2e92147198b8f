#!/usr/bin/env bash
# refused.sh IMAGE FINDING...: check-instructions.sh refuses IMAGE and names every FINDING (an
# extended regular expression matched against its lines "FUNCTION: INSTRUCTION"), and names
# nothing in a function called _P6 (instructions that processor has). Prints what it missed.
set -uo pipefail
image=$1
shift
out=$(bash "$(dirname "$0")/check-instructions.sh" "$image")
status=$?
printf '%s\n' "$out"
failed=0
[ "$status" -eq 1 ] || { echo "MISSED: the check did not refuse $(basename "$image")"; failed=1; }
for finding in "$@"; do
    grep -qE ": $finding" <<<"$out" || { echo "MISSED: $finding"; failed=1; }
done
if grep -q ": _P6: " <<<"$out"; then
    echo "WRONG: an instruction the P6 has was refused"
    failed=1
fi
exit "$failed"
