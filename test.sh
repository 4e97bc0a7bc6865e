#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   ./test.sh            optimised build
#   ./test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer
#   ./test.sh tsan       ThreadSanitizer, threading tests only
# KV_DEBUG_INFO=<0..3> sets the debug information level (CI: 1);
# KV_UNITY_BUILD=ON compiles the files of each target in batches (CI).
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}

# The threading tests live in these programs; the others need no
# ThreadSanitizer build.
targets=()
[[ $preset == tsan ]] && targets=(--target ZarvelShared_tests dravik_tests KVEngine_tests)

scripts/setup.sh
cmake --preset "$preset" -DKV_DEBUG_INFO="${KV_DEBUG_INFO:-}" -DKV_UNITY_BUILD="${KV_UNITY_BUILD:-OFF}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
ctest --preset "$preset" -j "$(nproc)"
