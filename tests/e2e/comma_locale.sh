#!/usr/bin/env bash
# Under a region whose decimal separator is a comma: the interval field starts as 180,0, an
# interval typed as 0,5 is taken, and every row keeps its 15 fields with quoted values.
source "$(dirname "$0")/lib.sh"
start_x
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 2>/dev/null
start_quenlo
main=$(wait_window Quenlo)
keys "$main" alt+c
config=$(wait_window ConfigForm)
: | xclip -selection clipboard
keys "$config" ctrl+a ctrl+c
shown=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$shown" = "180,0" ] || fail "interval field starts as '$shown'"
keys "$config" ctrl+a 5 Home 0 comma
keys "$main" alt+a
sleep 2.2
keys "$main" alt+s
file=$(csv_files)
python3 - "$file" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))
data = rows[1:]
assert len(rows[0]) == 15 and len(data) >= 3, (len(rows[0]), len(data))
for r in data:
    assert len(r) == 15, r
    v = [float(x.replace(",", ".")) for x in r[2:]]
    assert all("," in x and len(x.split(",")[1]) == 7 for x in r[2:]), r
    assert abs(v[8] - 77.0) <= 1.0, r
print(f"{len(data)} rows, 15 fields each")
PY
grep -q '"' "$file" || fail "values are not quoted"
echo "comma locale: $file"
