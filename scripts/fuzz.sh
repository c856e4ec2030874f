#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs each one for SECONDS (default 60), all
# side by side, each on its seeds in fuzz/corpus/ and a scratch folder for what it finds.
# Prints one line per target: the inputs run and "crashes: none", or the input it kept
# under build/fuzz/ (with the end of its log). Exits 1 when any target failed.
#
#     scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# target and the folder of its seeds
targets=(automaton_fuzz:automaton archicad21_fuzz:archicad archicad20_fuzz:archicad allplan_fuzz:allplan)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

pids=()
for entry in "${targets[@]}"; do
  target="${entry%%:*}" seeds="${entry##*:}"
  mkdir -p "$scratch/$target"
  rm -f build/fuzz/"$target"-*
  # A crash, leak or sanitizer report keeps its input as build/fuzz/<target>-crash-...; the
  # scheduler weighs inputs by their speed too, so that the large seeds do not slow it down.
  build/fuzz/bin/"$target" -max_total_time="$seconds" -max_len=262144 -timeout=120 \
      -entropic_scale_per_exec_time=1 -print_final_stats=1 \
      -artifact_prefix=build/fuzz/"$target"- "$scratch/$target" "fuzz/corpus/$seeds" \
      >"$scratch/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]%%:*}"
  log="$scratch/$target.log"
  status=0
  wait "${pids[$i]}" || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    echo "$target: ${runs:-an unknown number of} inputs in ${seconds} s, crashes: none"
  else
    kept="$(sed -n "s/.*Test unit written to \(.*\)$/\1/p" "$log" | tail -n 1)"
    tail -n 60 "$log"
    echo "$target: failed (exit $status), kept input: ${kept:-none, see the log above}"
    failed=1
  fi
done
exit "$failed"
