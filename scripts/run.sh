#!/usr/bin/env bash
# The main job: installs what is missing, builds the optimised Linux build and runs a
# session of each simulated host in which the stand-in browser sends real page messages;
# the dialogue of each library command and a summary of what the host holds afterwards
# are printed, the whole host states go to files whose paths are printed. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_packages

cmake --preset release
cmake --build --preset release
bin=build/release/bin
out="$PWD/build/release/sessions"  # printed whole, so that it holds from any folder
mkdir -p "$out"

echo "=== Browser-link session (log in $out/linkdemo.log) ==="
"$bin/linkdemo" examples/linkdemo/script.txt "$out/linkdemo.log"

for host in archicad allplan; do
  if [ -x "$bin/$host-host" ] && [ -f "examples/$host/sample.json" ]; then
    echo
    echo "=== Simulated ${host} host: a designer's session (examples/$host/sample.json) ==="
    "$bin/$host-host" "examples/$host/sample.json" "$out/$host-state.json"
    "$bin/session" "examples/$host/sample.json" "$out/$host-state.json"
    echo "  The whole host state: $out/$host-state.json"
  fi
done

# The ArchiCAD sample once more with the ArchiCAD 20 add-on in a host acting as ArchiCAD 20,
# in the host code of a Czech ArchiCAD 20 (windows-1250), in which that build keeps the
# page's texts as sent; in the sample's own UTF-8 its text pass changes names outside ASCII.
if [ -x "$bin/archicad-host" ] && [ -f examples/archicad/sample.json ]; then
  echo
  echo "=== Simulated archicad host as ArchiCAD 20 (windows-1250): the same session with the ArchiCAD 20 add-on ==="
  sample20="$out/archicad20-sample.json"
  sed 's/"charCode": "utf-8"/"charCode": "windows-1250"/' examples/archicad/sample.json >"$sample20"
  grep -q '"charCode": "windows-1250"' "$sample20" || { echo "the sample's host code is not \"utf-8\""; exit 1; }
  "$bin/archicad-host" "$sample20" "$out/archicad20-state.json" --host-version 20
  "$bin/session" "$sample20" "$out/archicad20-state.json"
  echo "  The whole host state: $out/archicad20-state.json (scenario $sample20)"
fi
