# Shared steps of the compare.sh scripts that time one of our benchmark
# programs against a peer program in one run. Source it, then:
#   compare_prepare TARGET            installs the peer packages, builds TARGET
#                                     in $build and makes the temporary $work
#   compare_build_peer SOURCE OUTPUT  compiles a peer program against OpenCV
#   compare_ratios OURS.csv PEER.txt PEER_NAME
#                                     prints ours, the peer's and the ratio
#                                     (ours / peer) for every benchmark of
#                                     ours in milliseconds; PEER.txt holds
#                                     "name milliseconds" lines
# Callers set root (the source tree) and build (the build folder) first.

compare_prepare() {
    "$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
    cmake --preset default -B "$build" >/dev/null
    cmake --build "$build" -j4 --target "$1" >/dev/null
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

compare_build_peer() {
    # shellcheck disable=SC2046 # pkg-config prints several words on purpose
    g++ -std=c++17 -O2 -o "$2" "$1" $(pkg-config --cflags --libs opencv4)
}

compare_ratios() {
    awk -F, -v peer_name="$3" '
        FNR == NR { peer[$1] = $2; next }           # the peer file, read with FS=" " below
        /^"/ {
            name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
            if ($5 != "ms") next
            ours[++n] = name; time[name] = $3
        }
        END {
            printf "%-34s %12s %12s %8s\n", "operation", "ours (ms)", peer_name " (ms)", "ratio"
            for (i = 1; i <= n; ++i) {
                name = ours[i]
                if (name in peer)
                    printf "%-34s %12.2f %12.2f %8.2f\n", name, time[name], peer[name], time[name] / peer[name]
                else
                    printf "%-34s %12.2f %12s %8s\n", name, time[name], "-", "-"
            }
        }' FS=' ' "$2" FS=, "$1"
}
