#!/usr/bin/env bash
# Two rules, each offender named at once.
#
# Portable code includes no platform header: no file of a common folder
# (ZarvelShared/common, Source/Common, the toolboxes' Sources/Common, the
# bridges' portable folders; their tests apart) names a header that lives in
# a linux folder. The build already refuses such an include in the
# foundation and in the libraries of Source/Common (their include paths
# hold no platform folder).
#
# A library includes no header of, and links no, library built on it: the
# foundation (ZarvelShared, its window layer linux/qt included) none of the
# widget framework's or the product's, the widget framework (ZarvelWidgets)
# none of the product's. Tests apart: they may reach any layer.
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
status=0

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
    END { exit bad }' || status=1

# offends LAYER HIGHER...: the quoted includes of LAYER's sources (tests
# apart) that name a header found only in the HIGHER folders, and the
# libraries of HIGHER that LAYER's build files link.
offends() {
  local layer=$1
  shift
  local -a higher
  mapfile -t higher < <(existing "$@")
  local own
  own=$(find "$layer" -name '*.h' -printf '%f\n' | sort -u)
  find "$layer" -name tests -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    awk -v layer="$layer" -v own="$own" \
        -v headers="$(find "${higher[@]}" -name tests -prune -o -name '*.h' -printf '%f\n' | sort -u)" '
      BEGIN {
        n = split(own, list, "\n"); for (i = 1; i <= n; ++i) mine[list[i]] = 1
        n = split(headers, list, "\n"); for (i = 1; i <= n; ++i) if (!(list[i] in mine)) above[list[i]] = 1
      }
      {
        file = $0; sub(/:.*/, "", file)
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header); sub(/.*\//, "", header)
        if (header in above) { print file " includes " header ", a header of a library built on " layer > "/dev/stderr"; bad = 1 }
      }
      END { exit bad }'
  local result=$?
  local libraries
  libraries=$(grep -ho 'kv_library([A-Za-z0-9_]*\|add_library([A-Za-z0-9_]*' \
      $(find "${higher[@]}" -name CMakeLists.txt) | sed 's/.*(//' | sort -u)
  local cmake library text
  while IFS= read -r cmake; do
    # One line, so that a call spread over several lines is read whole.
    text=$(tr '\n' ' ' < "$cmake")
    for library in $libraries; do
      if grep -Eq "target_link_libraries\([^)]*[[:space:]]${library}(_static)?[[:space:])]" <<< "$text"; then
        echo "$cmake links $library, a library built on $layer" >&2
        result=1
      fi
    done
  done < <(find "$layer" -name tests -prune -o -name CMakeLists.txt -print)
  return $result
}

offends ZarvelShared ZarvelWidgets Source Conduit PluginHarness zarvelToolbox classictoolbox filterstub || status=1
offends ZarvelWidgets Source Conduit PluginHarness zarvelToolbox classictoolbox filterstub || status=1
exit $status
