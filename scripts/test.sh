#!/usr/bin/env bash
# Every test: the Linux build with AddressSanitizer and UBSan, the Windows build under
# wine, and a bounded fuzzing run of the automaton. Installs what is missing first.
# Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_packages
fuzz_seconds="${VANTREL_FUZZ_SECONDS:-60}"

echo "=== Linux, AddressSanitizer + UBSan ==="
cmake --preset native
cmake --build --preset native
ASAN_OPTIONS=detect_leaks=1 ctest --preset native

echo "=== Windows build, tests under wine ==="
cmake --preset windows
cmake --build --preset windows
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/wineprefix" WINEDEBUG=-all
stop_wine() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap stop_wine EXIT
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -p >/dev/null 2>&1 &
ctest --preset windows

echo "=== Fuzzing the automaton for ${fuzz_seconds} s ==="
cmake --preset fuzz
cmake --build --preset fuzz
mkdir -p "$scratch/corpus"
fuzz_log="$scratch/fuzz.log"
# A crashing input is kept in build/fuzz/ (crash-...); the end of the fuzzer's log tells it.
if ! build/fuzz/bin/automaton_fuzz -max_total_time="$fuzz_seconds" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ "$scratch/corpus" fuzz/corpus >"$fuzz_log" 2>&1; then
  tail -n 40 "$fuzz_log"
  echo "fuzzing failed: see the lines above and build/fuzz/crash-*"
  exit 1
fi
runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_log" | tail -n 1)"
echo "fuzzing finished: ${runs:-an unknown number of} inputs run in ${fuzz_seconds} s, crashes: none"
