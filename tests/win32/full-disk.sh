#!/usr/bin/env bash
# $1 $2: the Wine runner and its prefix; $3: full_disk_probe.exe. Runs its full-disk case on a
# small tmpfs that this script mounts and fills, leaving the log file 96 bytes short of its last
# page. Mounting needs root: where it is refused the test is skipped (exit 77).
set -euo pipefail
disk=$(mktemp -d)
cleanup() {
    umount "$disk" 2>/dev/null || true
    rmdir "$disk"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
    echo "skipped: mounting a tmpfs needs root"
    exit 77
fi
head -c 4000 /dev/zero | tr '\0' 'x' >"$disk/log.csv"
dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null || true  # until the disk is full
export QUENLO_FULL_FOLDER="Z:${disk//\//\\}"
"$1" "$2" "$3"
