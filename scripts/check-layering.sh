#!/usr/bin/env bash
# Portable code includes no platform header: no file of a common folder
# (ZarvelShared/common, Source/Common, the toolboxes' Sources/Common, the
# bridges' portable folders; their tests apart) names a header that lives in
# a linux folder. The build already refuses such an include in the
# foundation and in the libraries of Source/Common (their include paths
# hold no platform folder); this check names every offender at once.
set -euo pipefail
cd "$(dirname "$0")/.."

existing() {
  local folder
  for folder in "$@"; do
    [[ -d $folder ]] && printf '%s\n' "$folder"
  done
}
mapfile -t platform_folders < <(existing ZarvelShared/linux Source/Linux zarvelToolbox/Sources/Linux \
  classictoolbox/Sources/Linux Conduit/Common/linux Conduit/Lightroom/source/linux Conduit/ApertureConduit/Source/linux)
# Conduit/Common holds its platform half in linux/, below the portable one.
mapfile -t common_folders < <(existing ZarvelShared/common Source/Common zarvelToolbox/Sources/Common \
  classictoolbox/Sources/Common Conduit/Common Conduit/Lightroom/source/common Conduit/ApertureConduit/Source/common)

# One pass: the platform headers' names first, then every quoted include
# of the portable files; awk's answer is the script's (grep answers 1 for a
# batch of files without includes).
set +o pipefail
find "${common_folders[@]}" \( -name tests -o -name linux \) -prune -o \
     -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
  xargs -0 -r grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v headers="$(find "${platform_folders[@]}" -name '*.h' -printf '%f\n' | sort -u)" '
    BEGIN { n = split(headers, list, "\n"); for (i = 1; i <= n; ++i) platform[list[i]] = 1 }
    {
      file = $0; sub(/:.*/, "", file)
      header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header); sub(/.*\//, "", header)
      if (header in platform) { print file " includes the platform header " header > "/dev/stderr"; bad = 1 }
    }
    END { exit bad }'
