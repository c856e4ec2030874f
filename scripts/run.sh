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
out=build/release/sessions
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

# The ArchiCAD sample once more with the ArchiCAD 20 add-on in a host acting as ArchiCAD 20.
if [ -x "$bin/archicad-host" ] && [ -f examples/archicad/sample.json ]; then
  echo
  echo "=== Simulated archicad host as ArchiCAD 20: a designer's session (examples/archicad/sample.json) ==="
  "$bin/archicad-host" examples/archicad/sample.json "$out/archicad20-state.json" --host-version 20
  "$bin/session" examples/archicad/sample.json "$out/archicad20-state.json"
  echo "  The whole host state: $out/archicad20-state.json"
fi
