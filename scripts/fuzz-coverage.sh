#!/usr/bin/env bash
# The line coverage that a corpus gives the handler files: builds preset "fuzz-coverage"
# (clang's source-based coverage), runs each fuzz target once over its seeds in
# fuzz/corpus/ and, with CORPUS_ROOT, over CORPUS_ROOT/<target>/ (what a campaign kept),
# and prints llvm-cov's report of the files each target is for.
#
#     scripts/fuzz-coverage.sh [CORPUS_ROOT]
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-}"
out=build/fuzz-coverage/profiles
archicad=(archicad/Src/{MaterialHandler,FillDefinition,CompositionHandler,ApplyOnSelection,IfcWriting,PropagateIFC,IfcRecord,IfcRecordStore}.cpp)
allplan=(allplan/objectselectconsumer.cpp
         allplan/src/{handlers,material,composition,layerstate,keeper,commandframe,commandsurface,commandceiling,commandfloor,commandverticalcover,commandslab,commandroof,commandwall}.cpp)
declare -A seeds=([automaton_fuzz]=automaton [archicad21_fuzz]=archicad [archicad20_fuzz]=archicad [allplan_fuzz]=allplan)
declare -A files=([automaton_fuzz]="browserlink/src/communicationautomaton.cpp"
                  [archicad21_fuzz]="${archicad[*]}" [archicad20_fuzz]="${archicad[*]}" [allplan_fuzz]="${allplan[*]}")

cmake --preset fuzz-coverage >/dev/null
cmake --build --preset fuzz-coverage
rm -rf "$out"
mkdir -p "$out"
for target in automaton_fuzz archicad21_fuzz archicad20_fuzz allplan_fuzz; do
  corpora=("fuzz/corpus/${seeds[$target]}")
  if [ -n "$root" ] && [ -d "$root/$target" ]; then corpora+=("$root/$target"); fi
  mkdir -p "$out/$target.new"  # the first folder takes what the run would add: nothing with -runs=0
  LLVM_PROFILE_FILE="$out/$target.profraw" build/fuzz-coverage/bin/"$target" -runs=0 -max_len=262144 \
      "$out/$target.new" "${corpora[@]}" >"$out/$target.log" 2>&1
  llvm-profdata-14 merge -sparse "$out/$target.profraw" -o "$out/$target.profdata"
  echo "=== $target over ${corpora[*]}"
  # shellcheck disable=SC2086
  llvm-cov-14 report build/fuzz-coverage/bin/"$target" -instr-profile="$out/$target.profdata" ${files[$target]}
done
