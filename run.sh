#!/usr/bin/env bash
# Sets up, builds and runs the kalvane program with the given arguments
# (see `./run.sh --help`).
#
# With no arguments it runs the whole silent road on the sample photo
# samples/chelsea.png: kalvane opens it in its plug-in host, hands the
# sample preset samples/warm-clarity.kvpe to the automation plug-in, which
# plays the filter's event; the filter replays the preset and writes the
# pixels back, and kalvane saves the corrected photo in build/run/.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

program=build/default/PluginHarness/Source/kalvane
if [[ $# -gt 0 ]]; then
  exec "$program" "$@"
fi

mkdir -p build/run
sample=samples/chelsea.png
preset=samples/warm-clarity.kvpe
output=$PWD/build/run/chelsea-corrected.png
"$program" apply --preset "$preset" "$sample" -o "$output" >/dev/null
echo "run: kalvane applied $preset to $sample; the corrected photo is $output" >&2
