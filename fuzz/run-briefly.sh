#!/usr/bin/env bash
# Builds every libFuzzer program of the project with clang and runs each
# for a short while (FUZZ_SECONDS, 20 by default), starting from the seed
# inputs in fuzz/seeds/<program>/ when there are any. Exits non-zero on the
# first crash, leak or hang.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}

"$root/scripts/setup.sh"
"$root/scripts/setup.sh" "$root/scripts/fuzz-packages.txt"

build=$root/build/fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DKV_FUZZ=ON -DKV_WERROR=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_DEBUG_INFO="${KV_DEBUG_INFO:-}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

while read -r program; do
  [[ -n $program ]] || continue
  name=$(basename "$program")
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [[ -d $root/fuzz/seeds/$name ]] && seeds=("$root/fuzz/seeds/$name")
  echo "fuzz: $name for ${seconds}s" >&2
  XDG_STATE_HOME=$build/fuzz-state "$program" -max_total_time="$seconds" -max_len=8192 -seed=1 \
    -print_final_stats=1 "$corpus" "${seeds[@]}"
done < "$build/fuzz-targets.txt"
