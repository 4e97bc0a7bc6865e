#!/usr/bin/env bash
# Builds every libFuzzer program of the project with clang and runs each
# for a short while (FUZZ_SECONDS, 20 by default), starting from the seed
# inputs in fuzz/seeds/<program>/ when there are any. The programs run side
# by side, one a core (each fuzzes on one thread), and each one's output is
# shown once it ends. Exits non-zero when any finds a crash, leak or hang.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}

"$root/scripts/setup.sh"
"$root/scripts/setup.sh" "$root/scripts/fuzz-packages.txt"

build=$root/build/fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DKV_FUZZ=ON -DKV_WERROR=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_DEBUG_INFO="${KV_DEBUG_INFO:-}" -DKV_UNITY_BUILD="${KV_UNITY_BUILD:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

# One program: its run's output goes to a log, shown whole when it ends so
# that the programs' outputs do not interleave.
fuzz_one() {
  local program=$1 name corpus log status=0
  name=$(basename "$program")
  corpus=$build/corpus/$name
  log=$build/logs/$name.log
  mkdir -p "$corpus" "$build/logs"
  # No event log: each input a reader refuses would add an entry, hundreds
  # of megabytes a run. A file where the log's folder would go keeps it
  # from being made.
  local state=$build/fuzz-state/$name
  rm -rf "$state" && mkdir -p "$state" && : >"$state/zarvelSoftware"
  local seeds=()
  [[ -d $root/fuzz/seeds/$name ]] && seeds=("$root/fuzz/seeds/$name")
  XDG_STATE_HOME=$state "$program" -max_total_time="$seconds" -max_len=8192 -seed=1 \
    -print_final_stats=1 "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  { echo "fuzz: $name for ${seconds}s"; cat "$log"; } >&2
  return "$status"
}
export -f fuzz_one
export root build seconds

# xargs exits non-zero when any run did.
grep -v '^$' "$build/fuzz-targets.txt" | xargs -P "$(nproc)" -I '{}' bash -c 'fuzz_one "$1"' _ '{}'
