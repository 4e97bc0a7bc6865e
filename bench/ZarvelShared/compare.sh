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

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j6 --target ZarvelShared_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peer=$work/opencv_peer
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
g++ -std=c++17 -O2 -o "$peer" "$here/opencv_peer.cpp" $(pkg-config --cflags --libs opencv4)

echo "timing ours..." >&2
"$build/bench/ZarvelShared/ZarvelShared_bench" --benchmark_filter='^(blit_|box_blur_|to_)' \
    --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
echo "timing OpenCV..." >&2
"$peer" >"$work/peer.txt"

awk -F, '
    FNR == NR { peer[$1] = $2; next }           # peer.txt, read with FS=" " below
    /^"/ {
        name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
        if ($5 != "ms") next
        ours[++n] = name; time[name] = $3
    }
    END {
        printf "%-26s %12s %12s %8s\n", "operation", "ours (ms)", "OpenCV (ms)", "ratio"
        for (i = 1; i <= n; ++i) {
            name = ours[i]
            if (name in peer)
                printf "%-26s %12.2f %12.2f %8.2f\n", name, time[name], peer[name], time[name] / peer[name]
        }
    }' FS=' ' "$work/peer.txt" FS=, "$work/ours.csv"
