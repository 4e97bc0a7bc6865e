#!/usr/bin/env bash
# Times kalvane opening and saving image files (its copy verb: the host's
# load and save, no plug-in; the floor under every apply) against
# `vips copy` on the same files, in one run: a 24-megapixel 8-bit TIFF,
# JPEG and 16-bit TIFF made from the sample photo by upscaling. Each tool
# runs RUNS times pinned to the cores CORES; prints the medians of wall
# time, of CPU time (user + system) and of peak memory (from
# /usr/bin/time -v), and the ratios kalvane / peer (below 1: kalvane is
# faster or smaller). kalvane syncs the new file to disk before it
# replaces the old one (vips does not), so its wall time also holds that
# wait; CPU time leaves it out.
#
#   bench/PluginHarness/compare-io.sh [BUILD_DIR]    (default build/default)
#   RUNS=5, CORES=2 (a taskset list), PEERS="vips" (add convert for
#   ImageMagick), KALVANE=path times another kalvane program (for a
#   before and after) instead of building BUILD_DIR's.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/default}
runs=${RUNS:-5}
cores=${CORES:-2}
peers=${PEERS:-vips}

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
kalvane=${KALVANE:-}
if [[ -z $kalvane ]]; then
  (cd "$root" && cmake --preset default -B "$build" >/dev/null)
  cmake --build "$build" -j4 --target kalvane >/dev/null
  kalvane=$build/PluginHarness/Source/kalvane
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making the test files (6000 x 4000) from samples/chelsea.png..." >&2
sample=$root/samples/chelsea.png
convert "$sample" -resize 6000x4000! -depth 8 -compress none "$work/photo8.tif"
convert "$sample" -resize 6000x4000! -quality 92 "$work/photo.jpg"
convert "$sample" -resize 6000x4000! -depth 16 -compress none "$work/photo16.tif"

# medians COMMAND...: "wall-seconds cpu-seconds kilobytes", each the median
# of the runs.
medians() {
  local i
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -v -o "$work/time.txt" taskset -c "$cores" "$@" >/dev/null 2>&1
    awk -F': ' '
      /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; wall = s }
      /User time/ { cpu += $2 } /System time/ { cpu += $2 }
      /Maximum resident set size/ { kb = $2 }
      END { print wall, cpu, kb }' "$work/time.txt"
  done >"$work/runs.txt"
  local column
  for column in 1 2 3; do
    sort -g -k"$column","$column" "$work/runs.txt" | awk -v c="$column" '{ v[NR] = $c } END { printf "%s ", v[int((NR + 1) / 2)] }'
  done
  echo
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; runs pinned to cores $cores, medians of $runs"
printf "%-12s %-8s %9s %9s %9s %8s %8s %8s\n" "file" "tool" "wall (s)" "cpu (s)" "peak (MB)" "wall x" "cpu x" "mem x"
for input in photo8.tif photo.jpg photo16.tif; do
  extension=${input##*.}
  read -r our_wall our_cpu our_memory < <(medians "$kalvane" copy "$work/$input" "$work/kalvane.$extension")
  printf "%-12s %-8s %9.2f %9.2f %9.0f\n" "$input" kalvane "$our_wall" "$our_cpu" "$((our_memory / 1024))"
  for tool in $peers; do
    if [[ $tool == vips ]]; then
      read -r wall cpu memory < <(medians vips copy "$work/$input" "$work/vips.$extension")
    else
      read -r wall cpu memory < <(medians convert "$work/$input" "$work/convert.$extension")
    fi
    awk -v f="$input" -v t="$tool" -v w="$wall" -v c="$cpu" -v m="$memory" \
        -v ow="$our_wall" -v oc="$our_cpu" -v om="$our_memory" 'BEGIN {
        printf "%-12s %-8s %9.2f %9.2f %9.0f %8.2f %8.2f %8.2f\n", f, t, w, c, m / 1024, ow / w, oc / c, om / m }'
  done
done
