#!/usr/bin/env bash
# Times the compression library against local tone operators from other
# Debian packages on the same image, in one run, and reports wall time and
# peak memory (from /usr/bin/time) of each as a ratio to the library's.
#
#   bench/dravik/compare.sh [WIDTHxHEIGHT]     (default 6000x4000, 24 megapixels)
#
# Every tool reads a PNG (pfstools a PPM) and writes its result, so file
# input and output are part of every figure. Peers that are missing or that
# run longer than PEER_TIMEOUT seconds (default 300) are reported as such.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD:-$root/build/default}
size=${1:-6000x4000}
timeout_s=${PEER_TIMEOUT:-300}

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
if [[ ! -d "$build" ]]; then
  cmake --preset default -S "$root" >/dev/null
fi
cmake --build "$build" --target dravik_run >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert "$here/data/coffee.png" -resize "${size}!" "$work/input.png"
/usr/bin/convert "$work/input.png" "$work/input.ppm"

# measure NAME COMMAND...: one line "NAME SECONDS PEAK_KB" (or a reason) into results
results=$work/results
measure() {
  local name=$1
  shift
  if /usr/bin/time -f "%e %M" -o "$work/time" timeout "$timeout_s" "$@" >"$work/log" 2>&1; then
    echo "$name $(cat "$work/time")" >>"$results"
  else
    local status=$?
    if [[ $status -eq 124 ]]; then
      echo "$name timeout" >>"$results"
    else
      echo "$name failed($status)" >>"$results"
    fi
  fi
}

measure dravik "$build/bench/dravik/dravik_run" "$work/input.png" "$work/dravik.png"
phases=$(grep -m1 '^dravik_run:' "$work/log" || true)
# Debian's OpenCV leaves out the patented Durand operator of xphoto.
for op in clahe reinhard drago mantiuk; do
  measure "opencv-$op" /usr/bin/python3 "$here/opencv_tonemap.py" "$op" "$work/input.png" "$work/opencv-$op.png"
done
for op in fattal02 stress; do
  measure "gegl-$op" gegl "$work/input.png" -o "$work/gegl-$op.png" -- "gegl:$op"
done
for op in durand02 mantiuk06; do
  measure "pfstmo-$op" bash -c "pfsin '$work/input.ppm' | pfstmo_$op | pfsout '$work/pfstmo-$op.ppm'"
done

echo "image: $size, $(nproc) cores; ratios are peer / dravik (above 1: the library is faster or smaller)"
echo "library phases without file input and output: ${phases#dravik_run: }"
awk -v timeout_s="$timeout_s" '
  NR == 1 { base_s = $2; base_kb = $3 }
  {
    if (NF < 3) { printf "%-18s %s%s\n", $1, $2, $2 == "timeout" ? " (after " timeout_s " s)" : ""; next }
    printf "%-18s %8.2f s %8.0f MB   time x%-7.2f memory x%.2f\n", $1, $2, $3 / 1024, $2 / base_s, $3 / base_kb
  }' "$results"
