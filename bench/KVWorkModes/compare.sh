#!/usr/bin/env bash
# Times the guided mode's exact sharpening of a 6000 x 4000 image (8 and
# 16 bits, one thread and all cores) against OpenCV's unsharp mask on the
# same seeded data (tone table, 3 x 3 Gaussian, weighted difference), in
# one run, and prints the ratio ours / OpenCV (below 1: ours is faster).
# The 24-megapixel final render of our own benchmark is printed too.
#
#   bench/KVWorkModes/compare.sh [BUILD_DIR]     (default build/bench)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
# shellcheck source=../compare-common.sh
source "$root/bench/compare-common.sh"

compare_prepare KVWorkModes_bench
compare_build_peer "$here/opencv_unsharp.cpp" "$work/opencv_unsharp"

echo "timing ours..." >&2
"$build/bench/KVWorkModes/KVWorkModes_bench" --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
echo "timing OpenCV..." >&2
"$work/opencv_unsharp" >"$work/peer.txt"

compare_ratios "$work/ours.csv" "$work/peer.txt" OpenCV
