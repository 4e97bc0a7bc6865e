#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   ./test.sh            optimised build
#   ./test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer
#   ./test.sh tsan       ThreadSanitizer, threading tests only
# KV_DEBUG_INFO=<0..3> sets the debug information level (CI's sanitizer
# builds: 1); KV_UNITY_BUILD=ON compiles the files of each target in
# batches (CI's sanitizer builds). KV_TESTS_PER_PROCESS=<n> runs the
# optimised build's tests about n to a process instead of one each; the
# AddressSanitizer build always does.
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}

# The threading tests live in these programs; the others need no
# ThreadSanitizer build.
targets=()
[[ $preset == tsan ]] && targets=(--target ZarvelShared_tests dravik_tests KVEngine_tests)

options=()
[[ $preset == default ]] && options=(-DKV_TESTS_PER_PROCESS="${KV_TESTS_PER_PROCESS:-}")

scripts/setup.sh
cmake --preset "$preset" -DKV_DEBUG_INFO="${KV_DEBUG_INFO:-}" -DKV_UNITY_BUILD="${KV_UNITY_BUILD:-OFF}" "${options[@]}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
# The optimised build's tests spend most of their time waiting (for a child
# process, a virtual X server, a window's timers): with as many tests as
# cores at once the cores were idle over half the time, so twice as many
# run. Under the sanitizers the tests keep the cores busy as they are.
jobs=$(nproc)
[[ $preset == default ]] && jobs=$((2 * jobs))
ctest --preset "$preset" -j "$jobs"
