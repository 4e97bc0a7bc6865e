#!/usr/bin/env bash
# Sets up, builds and runs the kalvane program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
program=build/default/PluginHarness/Source/kalvane
if [[ ! -x $program ]]; then
  echo "run: the kalvane program is not part of this build yet" >&2
  exit 1
fi
exec "$program" "$@"
