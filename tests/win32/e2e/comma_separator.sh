#!/usr/bin/env bash
# With a comma as the user's regional decimal separator (the registry value the Control Panel
# sets), the interval field reads "0,5", and the rows are written with the comma, each value in
# double quotes so that every row keeps its 15 fields.
source "$(dirname "$0")/lib.sh"
export TRIVDRV_SIM_STEADY=1
international='HKCU\Control Panel\International'
set_separator() {
    "$WINE_RUN" "$WINEPREFIX" reg add "$international" /v sDecimal /t REG_SZ /d "$1" /f >/dev/null 2>&1
}
restore_separator() {
    "$WINE_RUN" "$WINEPREFIX" reg delete "$international" /v sDecimal /f >/dev/null 2>&1 || true
}
trap 'restore_separator; cleanup_wine' EXIT
start_x
set_separator ,
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
paste_interval 0,5
screenshot "$config" config-window-comma
[ "$(pixel "$ARTIFACTS/config-window-comma.png" 51 44)" = "255,255,255" ] ||
    fail "0,5 is not a valid interval"
activate "$main" 160 60
keys "$main" alt+a
sleep 2
keys "$main" alt+s
file=$(csv_files)
[ -n "$file" ] || fail "no log file"
python3 - "$file" <<'PY'
import csv, sys
data = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))[1:]
assert data, "no rows"
assert all(len(r) == 15 for r in data), [len(r) for r in data]
assert all(r[2] == f"{2048 / 1400:.7f}".replace(".", ",") for r in data), data[0]
raw = open(sys.argv[1], "rb").read().split(b"\r\n")[1]
assert b',"1,4628571",' in raw, raw
print(f"{len(data)} rows with the comma")
PY
echo "the comma as the regional separator"
