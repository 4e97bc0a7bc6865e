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
  cmake --build "$build" -j3 --target kalvane >/dev/null
  kalvane=$build/PluginHarness/Source/kalvane
fi

# shellcheck source=../compare-common.sh
source "$root/bench/compare-common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

compare_make_photos "$work"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; runs pinned to cores $cores, medians of $runs"
printf "%-12s %-8s %9s %9s %9s %8s %8s %8s\n" "file" "tool" "wall (s)" "cpu (s)" "peak (MB)" "wall x" "cpu x" "mem x"
for input in photo8.tif photo.jpg photo16.tif; do
  extension=${input##*.}
  read -r our_wall our_cpu our_memory _ < <(compare_medians "$kalvane" copy "$work/$input" "$work/kalvane.$extension")
  printf "%-12s %-8s %9.2f %9.2f %9.0f\n" "$input" kalvane "$our_wall" "$our_cpu" "$((our_memory / 1024))"
  for tool in $peers; do
    if [[ $tool == vips ]]; then
      read -r wall cpu memory _ < <(compare_medians vips copy "$work/$input" "$work/vips.$extension")
    else
      read -r wall cpu memory _ < <(compare_medians convert "$work/$input" "$work/convert.$extension")
    fi
    awk -v f="$input" -v t="$tool" -v w="$wall" -v c="$cpu" -v m="$memory" \
        -v ow="$our_wall" -v oc="$our_cpu" -v om="$our_memory" 'BEGIN {
        printf "%-12s %-8s %9.2f %9.2f %9.0f %8.2f %8.2f %8.2f\n", f, t, w, c, m / 1024, ow / w, oc / c, om / m }'
  done
done
