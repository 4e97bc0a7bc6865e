#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   ./test.sh            optimised build
#   ./test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer
#   ./test.sh tsan       ThreadSanitizer, threading tests only
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}

scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
