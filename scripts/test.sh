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
build/fuzz/bin/automaton_fuzz -max_total_time="$fuzz_seconds" -max_len=65536 -print_final_stats=1 \
  "$scratch/corpus" fuzz/corpus 2>&1 | tail -n 12
echo "fuzzing finished without a crash"
