#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (20 s by default; FUZZ_SECONDS overrides). Every library is built with
# coverage and sanitizers so the fuzzer sees inside the parsers. Not part
# of CI.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${FUZZ_SECONDS:-20}

"$root/scripts/setup.sh"
"$root/scripts/setup.sh" "$root/scripts/fuzz-packages.txt"

build=$root/build/fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DKV_FUZZ=ON -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target PiPLParserFuzz DescriptorHandleFuzz

for target in PiPLParserFuzz DescriptorHandleFuzz; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s" >&2
  XDG_STATE_HOME=$build/fuzz-state "$build/PluginHarness/Source/fuzz/$target" \
    -max_total_time="$seconds" -max_len=4096 -seed=1 -print_final_stats=1 "$corpus"
done
