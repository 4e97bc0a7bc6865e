#!/usr/bin/env bash
# Sets up, builds and runs the kalvane program with the given arguments.
# Until the kalvane host is part of the build, it runs the dynamic-range
# compression the filter uses: with no arguments on a sample photo, else
# as `dravik_run INPUT.png OUTPUT.png [--strength PERCENT] [--gain GAIN.png]`.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

program=build/default/PluginHarness/Source/kalvane
if [[ -x $program ]]; then
  exec "$program" "$@"
fi

compress=build/default/bench/dravik/dravik_run
if [[ $# -eq 0 ]]; then
  mkdir -p build/run
  output=$PWD/build/run/coffee-compressed.png
  "$compress" bench/dravik/data/coffee.png "$output" --gain "$PWD/build/run/coffee-gain.png"
  echo "run: the compressed photo is $output (its gain map beside it)" >&2
  exit 0
fi
exec "$compress" "$@"
