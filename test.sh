#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   ./test.sh            optimised build
#   ./test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer
#   ./test.sh tsan       ThreadSanitizer, threading tests only
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}

# The threading tests live in these programs; the others need no
# ThreadSanitizer build.
targets=()
[[ $preset == tsan ]] && targets=(--target ZarvelShared_tests dravik_tests KVEngine_tests)

scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
ctest --preset "$preset" -j "$(nproc)"
