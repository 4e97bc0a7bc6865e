#!/usr/bin/env bash
# Times `kalvane batch SETTINGS.kvbp` on 24 JPEG files of 12 megapixels
# (4000 x 3000, made from the shared sample photos) with one effect stack
# of every effect (the all-effects preset of kv_make_sample_preset),
# a resize to 50 % and a JPEG save, against the same kind of work done by
# one ImageMagick command per file (tone curve: gamma; local contrast: a
# wide unsharp mask; sharpening: a narrow one; resize; JPEG save) with one
# command per core in flight. Both use the cores CORES, and the three runs
# below take turns, RUNS rounds. Kalvane is timed two ways:
#   batch x1   one batch of 24 files: one file in flight, the effects and
#              the resampler use their own threads;
#   batch xN   the folder split in N parts, N batches at once (N = PARTS,
#              default 4): several files in flight.
# Prints wall time, CPU time, files per second and the ratios
# (files per second of kalvane / of ImageMagick; above 1: kalvane is faster).
#
#   bench/Batch/compare-batch.sh [BUILD_DIR]    (default build/default)
#   RUNS=3, CORES (a taskset list; 2-7 on eight cores or more, else all), PARTS=4, FILES=24
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/default}
runs=${RUNS:-3}
parts=${PARTS:-4}
files=${FILES:-24}
samples=${SAMPLES:-/work/shared/samples}

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" -j4 --target kalvane KalvaneBatch KalvaneFilterStub kv_make_sample_preset \
  kv_bench_batch_settings >/dev/null
kalvane=${KALVANE:-$build/PluginHarness/Source/kalvane}

# shellcheck source=../compare-common.sh
source "$root/bench/compare-common.sh"
cores=${CORES:-$(compare_default_cores)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The user's folders of the runs, with the preset in its library.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
presets="$XDG_DATA_HOME/Zarvel Software/Kalvane 3/Presets"
mkdir -p "$presets" "$work/in"
"$build/Source/Tools/kv_make_sample_preset" --all-effects "$presets/all-effects.kvpe"

echo "making $files files (4000 x 3000 JPEG) from $samples..." >&2
mapfile -t pictures < <(find "$samples" -maxdepth 1 -name '*.png' | sort)
for ((i = 0; i < files; ++i)); do
  picture=${pictures[$((i % ${#pictures[@]}))]}
  # Each file its own pixels: a different brightness per file.
  convert "$picture" -resize 4000x3000! -modulate $((90 + i)) -quality 92 "$work/in/$(printf 'p%02d.jpg' "$i")"
done
for ((p = 0; p < parts; ++p)); do
  mkdir -p "$work/part$p"
done
for ((i = 0; i < files; ++i)); do
  ln -s "$work/in/$(printf 'p%02d.jpg' "$i")" "$work/part$((i % parts))/"
done

settings() { "$build/bench/Batch/kv_bench_batch_settings" "$1" "$2" "$3" all-effects; }
settings "$work/all.kvbp" "$work/in" "$work/out"
for ((p = 0; p < parts; ++p)); do
  settings "$work/part$p.kvbp" "$work/part$p" "$work/out"
done

# Each run starts on an empty destination (a batch never overwrites) and
# notes how many files it wrote, checked once every run is done.
count_written() { find "$1" -name '*.jpg' | wc -l >>"$work/written-$2.txt"; }
batch_one() {
  rm -rf "$work/out" && mkdir -p "$work/out" && "$kalvane" batch "$work/all.kvbp"
  count_written "$work/out" batch_one
}
batch_parts() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  local p pids=()
  for ((p = 0; p < parts; ++p)); do
    "$kalvane" batch "$work/part$p.kvbp" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  count_written "$work/out" batch_parts
}
magick_file() {
  convert "$1" -gamma 1.1 -unsharp 0x20+0.5+0 -unsharp 0x1 -resize 50% -quality 85 "$2/$(basename "$1")"
}
magick_all() {
  rm -rf "$work/magick" && mkdir -p "$work/magick"
  find "$work/in" -name '*.jpg' -print0 | xargs -0 -P "$(nproc)" -I{} bash -c 'magick_file "$1" "$2"' _ {} "$work/magick"
  count_written "$work/magick" magick_all
}
export -f count_written batch_one batch_parts magick_file magick_all
export work kalvane parts

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; runs pinned to cores $cores, medians of $runs"
{
  read -r magick_wall magick_cpu _
  read -r one_wall one_cpu _
  read -r parts_wall parts_cpu _
} < <(compare_medians_interleaved magick_all batch_one batch_parts)
for mode in magick_all batch_one batch_parts; do
  if sort -u "$work/written-$mode.txt" | grep -qvx "$files"; then
    echo "$mode did not write all $files files in every run: $(tr '\n' ' ' <"$work/written-$mode.txt")" >&2
    exit 1
  fi
done
printf "%-14s %9s %9s %9s %12s\n" "tool" "wall (s)" "cpu (s)" "files/s" "x ImageMagick"
row() {
  awk -v l="$1" -v w="$2" -v c="$3" -v n="$files" -v mw="$magick_wall" 'BEGIN {
    printf "%-14s %9.2f %9.2f %9.2f %12.2f\n", l, w, c, n / w, (n / w) / (n / mw) }'
}
row "batch x1" "$one_wall" "$one_cpu"
row "batch x$parts" "$parts_wall" "$parts_cpu"
row "ImageMagick" "$magick_wall" "$magick_cpu"
