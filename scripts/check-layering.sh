#!/usr/bin/env bash
# Portable code includes no platform header: no file of a common folder
# (ZarvelShared/common, Source/Common, the toolboxes' Sources/Common; their
# tests apart) names a header that lives in a linux folder. The build already refuses such an include in
# the foundation and in the libraries of Source/Common (their include paths
# hold no platform folder); this check names every offender at once.
set -euo pipefail
cd "$(dirname "$0")/.."

platform_folders=()
for folder in ZarvelShared/linux Source/Linux zarvelToolbox/Sources/Linux classictoolbox/Sources/Linux Conduit/Lightroom/source/linux; do
  [[ -d $folder ]] && platform_folders+=("$folder")
done
platform_headers=$(find "${platform_folders[@]}" -name '*.h' -printf '%f\n' | sort -u)
common_folders=()
for folder in ZarvelShared/common Source/Common zarvelToolbox/Sources/Common classictoolbox/Sources/Common Conduit/Lightroom/source/common; do
  [[ -d $folder ]] && common_folders+=("$folder")
done
status=0
while IFS= read -r file; do
  while IFS= read -r header; do
    if grep -qxF "$header" <<<"$platform_headers"; then
      echo "$file includes the platform header $header" >&2
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | xargs -r -n1 basename)
done < <(find "${common_folders[@]}" -name tests -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
exit $status
