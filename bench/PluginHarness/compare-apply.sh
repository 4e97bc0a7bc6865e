#!/usr/bin/env bash
# Times `kalvane apply` with an all-effects preset (dynamic-range
# compression on; written by kv_make_sample_preset --all-effects) against
# a libvips chain doing comparable work (tone curve: gamma; local
# contrast: a wide unsharp mask; sharpening: a narrow one; each step a
# `vips` call through .v files) on a 24-megapixel JPEG and 16-bit TIFF
# made from the sample photo. The two sides run in turn, RUNS times each,
# pinned to each set of cores of CORES; prints for each set the medians of
# wall time, CPU time, peak memory and minor page faults (/usr/bin/time -v;
# for the chain, its largest step for memory, the sum for faults), the
# ratios kalvane / vips (below 1: kalvane is faster or smaller) and
# kalvane's peak over the decoded image; then, with several sets, each
# tool's wall-time speed-up from the first set to the last.
#
#   bench/PluginHarness/compare-apply.sh [BUILD_DIR]    (default build/default)
#   RUNS=3, CORES (taskset lists, separated by spaces; "2 2-7" on eight
#   cores or more, else all), KALVANE=path times another kalvane program
#   (for a before and after) instead of building BUILD_DIR's.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/default}
runs=${RUNS:-3}

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" -j3 --target kalvane kv_make_sample_preset >/dev/null
kalvane=${KALVANE:-$build/PluginHarness/Source/kalvane}

# shellcheck source=../compare-common.sh
source "$root/bench/compare-common.sh"
default_sets=$(compare_default_cores)
[[ $default_sets == 2-7 ]] && default_sets="2 2-7"
read -r -a core_sets <<<"${CORES:-$default_sets}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

compare_make_photos "$work"
"$build/Source/Tools/kv_make_sample_preset" --all-effects "$work/all-effects.kvpe"

# One run of each side on $input (exported below).
kalvane_apply() {
  "$kalvane" apply --preset "$work/all-effects.kvpe" "$work/$input" -o "$work/kalvane.${input##*.}"
}
vips_chain() {
  vips gamma "$work/$input" "$work/tone.v" --exponent 1.1 &&
    vips sharpen "$work/tone.v" "$work/local.v" --sigma 20 --m1 0.5 --m2 0.5 &&
    vips sharpen "$work/local.v" "$work/vips.${input##*.}"
}
export -f kalvane_apply vips_chain
export work kalvane

declare -A walls
for cores in "${core_sets[@]}"; do
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; runs pinned to cores $cores, medians of $runs"
  printf "%-12s %-8s %9s %9s %9s %9s %8s %8s %8s %8s %9s\n" "file" "tool" "wall (s)" "cpu (s)" "peak (MB)" \
    "faults" "wall x" "cpu x" "mem x" "faults x" "/ decoded"
  for input in photo.jpg photo16.tif; do
    bytes_per_sample=1
    [[ $input == photo16.tif ]] && bytes_per_sample=2
    decoded_kb=$((6000 * 4000 * 3 * bytes_per_sample / 1024))
    export input
    {
      read -r our_wall our_cpu our_memory our_faults
      read -r wall cpu memory faults
    } < <(compare_medians_interleaved kalvane_apply vips_chain)
    walls[$cores,$input,kalvane]=$our_wall
    walls[$cores,$input,vips]=$wall
    awk -v f="$input" -v w="$wall" -v c="$cpu" -v m="$memory" -v n="$faults" -v d="$decoded_kb" \
        -v ow="$our_wall" -v oc="$our_cpu" -v om="$our_memory" -v on="$our_faults" 'BEGIN {
        printf "%-12s %-8s %9.2f %9.2f %9.0f %9d %8.2f %8.2f %8.2f %8.2f %9.2f\n", f, "kalvane", ow, oc, om / 1024, on,
               ow / w, oc / c, om / m, on / n, om / d
        printf "%-12s %-8s %9.2f %9.2f %9.0f %9d\n", f, "vips", w, c, m / 1024, n }'
  done
done
if ((${#core_sets[@]} > 1)); then
  first=${core_sets[0]}
  last=${core_sets[-1]}
  echo "wall-time speed-up from cores $first to cores $last"
  for input in photo.jpg photo16.tif; do
    for tool in kalvane vips; do
      awk -v f="$input" -v t="$tool" -v a="${walls[$first,$input,$tool]}" -v b="${walls[$last,$input,$tool]}" \
        'BEGIN { printf "%-12s %-8s %8.2fx\n", f, t, a / b }'
    done
  done
fi
