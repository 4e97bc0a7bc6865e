#!/usr/bin/env bash
# Times kalvane opening and saving image files (its copy verb: the host's
# load and save, no plug-in) against `vips copy` and ImageMagick `convert`
# on the same files, in one run: a 24-megapixel JPEG and a 24-megapixel
# 16-bit TIFF made from a sample photo. Prints wall time and peak memory
# (from /usr/bin/time -v, best of RUNS) and the ratios kalvane / peer
# (below 1: kalvane is faster or smaller).
#
#   bench/PluginHarness/compare-io.sh [BUILD_DIR]    (default build/default)
#   RUNS=3 by default
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/default}
runs=${RUNS:-3}

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" -j4 --target kalvane >/dev/null
kalvane=$build/PluginHarness/Source/kalvane

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making the test files (6000 x 4000)..." >&2
convert "$root/bench/dravik/data/coffee.png" -resize 6000x4000! -quality 92 "$work/photo.jpg"
convert "$root/bench/dravik/data/coffee.png" -resize 6000x4000! -depth 16 -compress none "$work/photo16.tif"

# best_of COMMAND...: "seconds kilobytes", each the least of the runs.
best_of() {
  local best_time="" best_memory="" i
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1
    local seconds kilobytes
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s }' "$work/time.txt")
    kilobytes=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    if [[ -z $best_time ]] || awk "BEGIN { exit !($seconds < $best_time) }"; then best_time=$seconds; fi
    if [[ -z $best_memory ]] || ((kilobytes < best_memory)); then best_memory=$kilobytes; fi
  done
  echo "$best_time $best_memory"
}

printf "%-14s %-8s %9s %9s %10s %10s\n" "file" "tool" "time (s)" "peak (MB)" "time ratio" "mem ratio"
for input in photo.jpg photo16.tif; do
  extension=${input##*.}
  read -r our_time our_memory < <(best_of "$kalvane" copy "$work/$input" "$work/kalvane.$extension")
  printf "%-14s %-8s %9.2f %9.0f\n" "$input" kalvane "$our_time" "$((our_memory / 1024))"
  for tool in vips convert; do
    if [[ $tool == vips ]]; then
      read -r time memory < <(best_of vips copy "$work/$input" "$work/vips.$extension")
    else
      read -r time memory < <(best_of convert "$work/$input" "$work/convert.$extension")
    fi
    awk -v f="$input" -v t="$tool" -v s="$time" -v m="$memory" -v os="$our_time" -v om="$our_memory" 'BEGIN {
        printf "%-14s %-8s %9.2f %9.0f %10.2f %10.2f\n", f, t, s, m / 1024, os / s, om / m }'
  done
done
