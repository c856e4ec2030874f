#!/usr/bin/env bash
# Every test: the Linux build with AddressSanitizer and UBSan, the Windows build under
# wine, and a bounded fuzzing run of each fuzz target (VANTREL_FUZZ_SECONDS, default 60,
# per target; the targets run side by side). Installs what is missing first.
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

echo "=== Fuzzing: each target for ${fuzz_seconds} s, side by side ==="
scripts/fuzz.sh "$fuzz_seconds"
