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
#   compare_make_photos DIR           makes DIR/photo8.tif, photo.jpg and
#                                     photo16.tif: 6000 x 4000 upscales of
#                                     the sample photo
#   compare_medians COMMAND...        runs COMMAND $runs times pinned to
#                                     $cores; prints "wall-seconds
#                                     cpu-seconds kilobytes minor-faults",
#                                     each the median (peak memory and
#                                     faults from /usr/bin/time -v)
#   compare_medians_interleaved NAME...
#                                     the same for several exported shell
#                                     functions taking no arguments, run
#                                     in turn (one run of each, $runs
#                                     rounds) so that a change in the
#                                     machine's load falls on all of them;
#                                     one line each, in their order
#   compare_default_cores             the cores to pin to when CORES is
#                                     not set: 2-7 on eight cores or more
#                                     (0 and 1 take the machine's
#                                     interrupts and daemons), else all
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

compare_make_photos() {
    echo "making the test files (6000 x 4000) from samples/chelsea.png..." >&2
    local sample=$root/samples/chelsea.png
    convert "$sample" -resize 6000x4000! -depth 8 -compress none "$1/photo8.tif"
    convert "$sample" -resize 6000x4000! -quality 92 "$1/photo.jpg"
    convert "$sample" -resize 6000x4000! -depth 16 -compress none "$1/photo16.tif"
}

compare_default_cores() {
    local n
    n=$(nproc)
    if ((n >= 8)); then echo "2-7"; else echo "0-$((n - 1))"; fi
}

# compare_time_once RUNS_FILE COMMAND...: one pinned run, appended as
# "wall cpu kilobytes minor-faults".
compare_time_once() {
    local runs_file=$1
    shift
    /usr/bin/time -v -o "$work/time.txt" taskset -c "$cores" "$@" >/dev/null 2>&1
    awk -F': ' '
      /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; wall = s }
      /User time/ { cpu += $2 } /System time/ { cpu += $2 }
      /Maximum resident set size/ { kb = $2 }
      /Minor \(reclaiming a frame\) page faults/ { faults = $2 }
      END { print wall, cpu, kb, faults }' "$work/time.txt" >>"$runs_file"
}

# compare_median_line RUNS_FILE: the median of each column.
compare_median_line() {
    local column
    for column in 1 2 3 4; do
        sort -g -k"$column","$column" "$1" | awk -v c="$column" '{ v[NR] = $c } END { printf "%s ", v[int((NR + 1) / 2)] }'
    done
    echo
}

compare_medians() {
    local i
    : >"$work/runs.txt"
    for ((i = 0; i < runs; ++i)); do
        compare_time_once "$work/runs.txt" "$@"
    done
    compare_median_line "$work/runs.txt"
}

compare_medians_interleaved() {
    local i name
    for name in "$@"; do : >"$work/runs-$name.txt"; done
    for ((i = 0; i < runs; ++i)); do
        for name in "$@"; do
            compare_time_once "$work/runs-$name.txt" bash -c "$name"
        done
    done
    for name in "$@"; do compare_median_line "$work/runs-$name.txt"; done
}
