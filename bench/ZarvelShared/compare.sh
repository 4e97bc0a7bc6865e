#!/usr/bin/env bash
# Times the image core's per-pixel loops (blitter stretches, box blur,
# 16-bit range conversions on 6000 x 4000 RGB) against OpenCV doing the
# same operations on the same seeded data, in one run, and prints the
# ratio ours / OpenCV (below 1: ours is faster).
#
#   bench/ZarvelShared/compare.sh [BUILD_DIR]     (default build/bench)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
# shellcheck source=../compare-common.sh
source "$root/bench/compare-common.sh"

compare_prepare ZarvelShared_bench
compare_build_peer "$here/opencv_peer.cpp" "$work/opencv_peer"

echo "timing ours..." >&2
"$build/bench/ZarvelShared/ZarvelShared_bench" --benchmark_filter='^(blit_|box_blur_|to_)' \
    --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
echo "timing OpenCV..." >&2
"$work/opencv_peer" >"$work/peer.txt"

compare_ratios "$work/ours.csv" "$work/peer.txt" OpenCV
