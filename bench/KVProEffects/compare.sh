#!/usr/bin/env bash
# Times the effects engine's tone-and-sharpen render of a whole 6000 x 4000
# 8-bit frame (tone tables, then an unsharp mask against a 3 x 3 Gaussian)
# against OpenCV doing the same chain (LUT, GaussianBlur, addWeighted) on
# the same photo, in one run, and prints the ratio ours / OpenCV (below 1:
# ours is faster). The full-effect and interactive figures of our own
# benchmark are printed too.
#
#   bench/KVProEffects/compare.sh [BUILD_DIR]     (default build/bench)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
# shellcheck source=../compare-common.sh
source "$root/bench/compare-common.sh"

compare_prepare KVProEffects_bench
compare_build_peer "$here/opencv_chain.cpp" "$work/opencv_chain"

echo "timing ours..." >&2
"$build/bench/KVProEffects/KVProEffects_bench" --benchmark_filter='^BM_(FullFrame|Interactive)' \
    --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
echo "timing OpenCV..." >&2
"$work/opencv_chain" "$root/bench/dravik/data/coffee.png" >"$work/peer.txt"

compare_ratios "$work/ours.csv" "$work/peer.txt" OpenCV
