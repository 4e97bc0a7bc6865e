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

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j4 --target KVProEffects_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peer=$work/opencv_chain
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
g++ -std=c++17 -O2 -o "$peer" "$here/opencv_chain.cpp" $(pkg-config --cflags --libs opencv4)

echo "timing ours..." >&2
"$build/bench/KVProEffects/KVProEffects_bench" --benchmark_filter='^BM_(FullFrame|Interactive)' \
    --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
echo "timing OpenCV..." >&2
"$peer" "$root/bench/dravik/data/coffee.png" >"$work/peer.txt"

awk -F, '
    FNR == NR { peer[$1] = $2; next }           # peer.txt, read with FS=" " below
    /^"/ {
        name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
        if ($5 != "ms") next
        ours[++n] = name; time[name] = $3
    }
    END {
        printf "%-34s %12s %12s %8s\n", "render", "ours (ms)", "OpenCV (ms)", "ratio"
        for (i = 1; i <= n; ++i) {
            name = ours[i]
            if (name in peer)
                printf "%-34s %12.2f %12.2f %8.2f\n", name, time[name], peer[name], time[name] / peer[name]
            else
                printf "%-34s %12.2f %12s %8s\n", name, time[name], "-", "-"
        }
    }' FS=' ' "$work/peer.txt" FS=, "$work/ours.csv"
