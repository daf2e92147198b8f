#!/usr/bin/env bash
# package.sh BUILD WINE_RUN PREFIX [NOTICES.txt]: makes the Windows package with CPack and takes it
# as an operator would: unpacked into an empty folder, its listing exactly the four files (and
# the notices of the libraries, where the build has libmosquitto and says so), its texts in CR LF, and the program not starting as it comes (no trivdrv.dll beside it). Then it lays out
# BUILD/package-tried/: the package with the simulator's trivdrv.dll copied beside quenlo.exe, as
# its README says to try Quenlo, for the end-to-end run from there.
set -euo pipefail
build=$1 wine_run=$2 prefix=$3
notices=${4:-}
cd "$build"
cpack -G ZIP >cpack.log 2>&1 || { cat cpack.log; exit 1; }
zip=$(ls quenlo-*-win32.zip)
echo "package: $zip"
unpacked=$build/package-unpacked
rm -rf "$unpacked" "$build/package-tried"
mkdir "$unpacked"
/usr/bin/python3 - "$zip" "$unpacked" $notices <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = sorted(i.filename for i in z.infolist() if not i.is_dir())
print("listing:", *names, sep="\n  ")
expected = sorted(["README.txt", "quenlo.exe", "simulator/README.txt", "simulator/trivdrv.dll"]
                  + sys.argv[3:])
assert names == expected, names
# Windows XP reads a quenlo.exe.manifest beside the program in place of the one inside it.
assert not any(n.lower().endswith(".manifest") for n in names), names
z.extractall(sys.argv[2])
PY
for text in README.txt simulator/README.txt $notices; do
    crlf=$(grep -c $'\r$' "$unpacked/$text" || true)
    lines=$(wc -l <"$unpacked/$text")
    [ "$crlf" -eq "$lines" ] && [ "$lines" -gt 5 ] || { echo "$text: $crlf of $lines lines end in CR LF"; exit 1; }
done
if [ -n "$notices" ]; then
    # libmosquitto's copyright and both of the licences it is offered under.
    for line in "Roger A. Light" "Eclipse Public License - v 2.0" "Eclipse Distribution License - v 1.0"; do
        grep -q "$line" "$unpacked/NOTICES.txt" || { echo "NOTICES.txt has not libmosquitto's \"$line\""; exit 1; }
    done
fi
grep -q 'Start in' "$unpacked/README.txt" || { echo "README.txt does not say what to set as Start in"; exit 1; }
grep -q "driver, trivdrv.dll, beside quenlo.exe" "$unpacked/README.txt" || { echo "README.txt does not say where trivdrv.dll goes"; exit 1; }

# As it comes, the program does not start: the board maker's trivdrv.dll is not there yet.
status=0
(cd "$unpacked" && timeout 300 "$wine_run" "$prefix" "$unpacked/quenlo.exe" >/dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] || { echo "quenlo.exe started from the package without trivdrv.dll"; exit 1; }
echo "as unpacked: quenlo.exe does not start (exit $status)"

cp -r "$unpacked" "$build/package-tried"
cp "$build/package-tried/simulator/trivdrv.dll" "$build/package-tried/"
echo "tried: $build/package-tried/quenlo.exe with the simulator beside it"
