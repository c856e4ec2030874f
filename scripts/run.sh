#!/usr/bin/env bash
# The main job: installs what is missing, builds the optimised Linux build and runs a
# session of each simulated host in which the stand-in browser sends real page messages;
# each library command's dialogue (a line a message) and what the host holds afterwards
# are printed, the whole host states and page messages go to files whose paths are
# printed. The build speaks only when it fails. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
mkdir -p build
source scripts/packages.sh

# Runs a step with its output in a log file; on failure the log's end and its path.
quietly() {
  local what="$1" log="$2"
  shift 2
  if ! "$@" >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "$what failed: the whole log is $root/$log"
    exit 1
  fi
}

quietly "Installing the missing packages" build/packages.log install_packages
quietly "The build" build/release-build.log \
  bash -c 'cmake --preset release && cmake --build --preset release'
bin=build/release/bin
out="$root/build/release/sessions"  # printed whole, so that it holds from any folder
mkdir -p "$out"

echo "=== Browser-link session: the real launcher, pipe and automaton with a stand-in page ==="
"$bin/linkdemo" examples/linkdemo/script.txt "$out/linkdemo.log" "$out/linkdemo-transcript.txt"

# One designer's session of a simulated host: the host runs the scenario, the account
# tells it; the account also goes to a file, so that another run can be compared with it.
session() {
  local name="$1" scenario="$2"
  shift 2
  "$bin/${name%%[0-9]*}-host" "$scenario" "$out/$name-state.json" "$@"
  "$bin/session" "$scenario" "$out/$name-state.json" "$out/$name-transcript.txt" | tee "$out/$name-account.txt"
}

echo
echo "=== Simulated ArchiCAD host: a designer's session (examples/archicad/sample.json) ==="
session archicad examples/archicad/sample.json

# The ArchiCAD sample once more with the ArchiCAD 20 add-on in a host acting as ArchiCAD 20,
# in the host code of a Czech ArchiCAD 20 (windows-1250), in which that build keeps the
# page's texts as sent; in the sample's own UTF-8 its text pass changes names outside ASCII.
echo
echo "=== The same session with the ArchiCAD 20 add-on, in a Czech ArchiCAD 20 (windows-1250) ==="
sample20="$out/archicad20-sample.json"
sed 's/"charCode": "utf-8"/"charCode": "windows-1250"/' examples/archicad/sample.json >"$sample20"
grep -q '"charCode": "windows-1250"' "$sample20" || { echo "the sample's host code is not \"utf-8\""; exit 1; }
session archicad20 "$sample20" --host-version 20 >/dev/null
# Told by the lines in which it differs from the ArchiCAD 21 account, or whole when many do.
differing="$(diff --unchanged-line-format= --old-line-format= --new-line-format='%L' \
  "$out/archicad-account.txt" "$out/archicad20-account.txt" || true)"
if [ "$(printf '%s\n' "$differing" | wc -l)" -le 8 ]; then
  echo "  As the ArchiCAD 21 session above, line for line, but for these lines:"
  printf '%s\n' "$differing"
else
  cat "$out/archicad20-account.txt"
fi

echo
echo "=== Simulated Allplan host: a designer's session (examples/allplan/sample.json) ==="
session allplan examples/allplan/sample.json
