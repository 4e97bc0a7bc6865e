#!/usr/bin/env bash
# Sets up, builds and runs the kalvane program with the given arguments
# (see `./run.sh --help`).
#
# With no arguments it runs the main job on the sample photo
# samples/chelsea.png: kalvane opens it in its plug-in host and saves it
# as a TIFF (profile, resolution and EXIF kept), and the dynamic-range
# compression the filter uses is run on it; the results go to build/run/.
# Until kalvane is part of the build, the compression alone runs (as
# `dravik_run INPUT.png OUTPUT.png [--strength PERCENT] [--gain GAIN.png]`
# when given arguments).
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

program=build/default/PluginHarness/Source/kalvane
compress=build/default/bench/dravik/dravik_run
if [[ $# -gt 0 ]]; then
  [[ -x $program ]] && exec "$program" "$@"
  exec "$compress" "$@"
fi

mkdir -p build/run
if [[ -x $program ]]; then
  sample=samples/chelsea.png
  "$program" copy "$sample" build/run/chelsea.tif
  "$compress" "$sample" "$PWD/build/run/chelsea-compressed.png" --gain "$PWD/build/run/chelsea-gain.png"
  echo "run: kalvane opened $sample and saved it as $PWD/build/run/chelsea.tif;" \
       "the compressed photo is $PWD/build/run/chelsea-compressed.png (its gain map beside it)" >&2
  exit 0
fi
output=$PWD/build/run/coffee-compressed.png
"$compress" bench/dravik/data/coffee.png "$output" --gain "$PWD/build/run/coffee-gain.png"
echo "run: the compressed photo is $output (its gain map beside it)" >&2
