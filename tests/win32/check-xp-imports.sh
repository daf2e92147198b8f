#!/usr/bin/env bash
# check-xp-imports.sh LIST IMAGE...: every image (a .exe or .dll) starts on Windows XP SP3. Its
# PE header asks for no OS or subsystem version above 5.1, and every function it imports by name
# is one that LIST (xp-sp3-exports.txt) names for that DLL, but for trivdrv.dll, the board's own.
# An import by ordinal fails too: which function it means depends on the DLL's version. Prints
# what it found; exits 1 at the first image that fails.
set -euo pipefail
list=$1
shift
allowed=$(grep -v '^#' "$list" | awk 'NF >= 2 {print toupper($1) " " $2}' | sort -u)
# What Server 2003 has and XP SP3 has not, though ReactOS's lists carry it unmarked.
not_xp=$(printf '%s\n' "$allowed" | grep -E '^KERNEL32.DLL (GetProcessIdOfThread|Fls[A-Za-z]+)$|^MSVCRT.DLL (_mkgmtime|_mkgmtime64|_fseeki64|__CppXcptFilter|___lc_collate_cp_func|[A-Za-z0-9_]+_s)$' || true)
if [ -n "$not_xp" ]; then
    echo "$(basename "$list") lists what Windows XP SP3 does not export:"
    printf '  %s\n' "$not_xp"
    exit 1
fi
status=0
for image in "$@"; do
    dump=$(i686-w64-mingw32-objdump -p "$image")
    name=$(basename "$image")
    for field in MajorOSystemVersion MinorOSystemVersion MajorSubsystemVersion MinorSubsystemVersion; do
        grep -q "^$field" <<<"$dump" || { echo "$name: no $field in its header"; exit 1; }
    done
    version() { printf '%s\n' "$dump" | awk -v f="$1" '$1 == f {print $2}'; }
    for kind in OSystem Subsystem; do
        major=$(version "Major${kind}Version") minor=$(version "Minor${kind}Version")
        if [ "$major" -gt 5 ] || { [ "$major" -eq 5 ] && [ "$minor" -gt 1 ]; }; then
            echo "$name: ${kind} version $major.$minor is above Windows XP's 5.1"
            status=1
        fi
    done
    # Lines of the import tables: "DLL Name: X" starts a DLL, then "vma hint name" per function
    # (by name) or "vma ordinal" alone (by ordinal).
    imports=$(printf '%s\n' "$dump" | awk '
        /^\tDLL Name:/ {dll = toupper($3); next}
        /^The Export Tables|^PE File Base Relocations/ {dll = ""}
        dll != "" && /^\t[0-9a-f]+\t/ {
            if (NF >= 3) print dll " " $3; else if (NF == 2) print dll " #" $2
        }' | sort -u)
    missing=$(comm -23 <(printf '%s\n' "$imports" | grep -v '^TRIVDRV.DLL ') <(printf '%s\n' "$allowed"))
    count=$(printf '%s\n' "$imports" | grep -c .)
    if [ -n "$missing" ]; then
        echo "$name imports what Windows XP SP3 does not export by name (or is not in $(basename "$list")):"
        printf '  %s\n' $missing | paste - - | sed 's/^/  /'
        status=1
    else
        echo "$name: $count imports, all exported by name on Windows XP SP3; OS and subsystem 5.1 at most"
    fi
done
exit "$status"
