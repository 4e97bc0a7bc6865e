#!/usr/bin/env bash
# Times what a photographer waits for in the real windows of `kalvane edit`
# on a 24-megapixel photo (6000 x 4000, an 8-bit JPEG and a 16-bit TIFF made
# from the sample photo): the program runs under its own virtual display
# with a window manager, and the frame probe (probe/KvFrameProbe.cpp,
# preloaded) plays a user who answers at once and stamps every frame:
#
#   start -> the welcome chooser, the first full-control frame (the preview
#   showing the photo; started in full control, no chooser) and the first
#   guided frame (both variations; the chooser answered at once);
#   a brightness slider step -> the last frame that changed (image, strips
#   and the pane's value settled), at Fit and at 100 %;
#   a guided pick -> the next step's variations settled;
#   Apply -> the image renamed into place.
#
# Each on one core and on all given cores, 8- and 16-bit, launches
# interleaved so that a change in the machine's load falls on all of them;
# beside them RawTherapee's command line on the same files (opening and
# writing with a neutral profile is the floor for opening; a profile with
# like tools for Apply). Prints one table of medians with the ratios to
# RawTherapee and the goals.
#
#   bench/KVWorkModesQt/window-speed.sh [BUILD_DIR]    (default build/default)
#   RUNS=5 launches of each kind; STEPS=5 slider steps at each zoom and
#   guided picks per launch; CORES (a taskset list; 2-7 on eight cores or
#   more, else all) and ONE_CORE (default the first of CORES);
#   SCREEN=1920x1080; QUIET=1 (seconds without a change that end a step);
#   TIMEOUT=180 (seconds to wait for any one frame or save);
#   KALVANE=path times another kalvane program (for a before and after).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

# The user's folders, with no update check (no network) and the start
# each plan needs.
write_preferences() { # $1: 1 starts guided (through the welcome chooser), 0 in full control
  cat >"$home/config/com.zarvelsoftware.kalvane3.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Check for Update</key>
	<integer>0</integer>
	<key>Start in Wizard Mode</key>
	<integer>$1</integer>
</dict>
</plist>
EOF
}

# One launch of `kalvane edit` on a fresh copy of $1, pinned to $2, with
# the plan $3; its lines go to results.txt as "bits cores plan line". Each
# launch has user folders of its own, made new: what an earlier launch left
# (the "Last Used" preset its Apply saved, the windows' frames) would send
# it elsewhere than the plan (a full-control start that no longer comes).
launch() {
  local input=$1 pinned=$2 plan=$3 label=$4 folder status=0
  folder=$(mktemp -d "$work/launch.XXXXXX")
  cp "$work/$input" "$folder/$input"
  local home=$folder/home
  mkdir -p "$home/config"
  write_preferences "$([[ $plan == guided ]] && echo 1 || echo 0)"
  (
    cd "$folder"
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state \
      XDG_CACHE_HOME=$home/cache KALVANE_BENCH_PROBE_LOG=$folder/probe.log KALVANE_BENCH_PLAN=$plan \
      KALVANE_BENCH_IMAGE=$folder/$input KALVANE_BENCH_STEPS=$steps KALVANE_BENCH_QUIET=$quiet \
      KALVANE_BENCH_TIMEOUT=$limit
    KALVANE_BENCH_START=$EPOCHREALTIME exec timeout $((limit * 4)) taskset -c "$pinned" \
      env LD_PRELOAD="$probe" "$kalvane" edit "$input"
  ) >"$folder/kalvane.txt" 2>&1 || status=$?
  touch "$folder/probe.log"
  if ((status != 0)); then
    echo "  $label: kalvane ended with status $status: $(tail -n 3 "$folder/kalvane.txt" | tr '\n' ' ')" >&2
  fi
  grep -E '^(error|note) ' "$folder/probe.log" | sed "s|^|  $label: |" >&2 || true
  [[ -n ${5:-} ]] || sed "s|^|$bits $set $plan |" "$folder/probe.log" >>"$work/results.txt"
  rm -rf "$folder"
}

# Runs inside the virtual display.
measure_windows() {
  taskset -c "$cores" openbox >/dev/null 2>&1 &
  local manager=$! run
  sleep 1
  : >"$work/results.txt"
  echo "warming up (one launch of each window, not counted)..." >&2
  bits=8 set=all launch photo.jpg "$cores" full-control "warm-up, full control" not-counted
  bits=8 set=all launch photo.jpg "$cores" guided "warm-up, guided" not-counted
  for ((run = 1; run <= runs; ++run)); do
    echo "run $run of $runs..." >&2
    for input in photo.jpg photo16.tif; do
      bits=8
      [[ $input == photo16.tif ]] && bits=16
      for set in one all; do
        pinned=$cores
        [[ $set == one ]] && pinned=$one_core
        for plan in full-control guided; do
          launch "$input" "$pinned" "$plan" "run $run, $bits-bit, $([[ $set == one ]] && echo "1 core" || echo "all cores"), $plan"
        done
      done
    done
  done
  kill "$manager" 2>/dev/null || true
}

# RawTherapee's command line, all given cores: "bits operation seconds".
measure_rawtherapee() {
  : >"$work/rawtherapee.txt"
  if ! command -v rawtherapee-cli >/dev/null; then
    echo "RawTherapee is not available (rawtherapee-cli not found, and it could not be installed): no comparison" >&2
    return
  fi
  # Tools like the windows' defaults and a step's work: tone, shadows and
  # highlights, local contrast, dynamic-range compression, sharpening.
  cat >"$work/like.pp3" <<'EOF'
[Exposure]
Brightness=10
Contrast=10
[Shadows & Highlights]
Enabled=true
Highlights=20
Shadows=20
[Local Contrast]
Enabled=true
Radius=80
Amount=0.2
[FattalToneMapping]
Enabled=true
Threshold=30
Amount=20
[Sharpening]
Enabled=true
Method=usm
EOF
  mkdir -p "$work/rt-home"
  # shellcheck disable=SC2086 # the output format is one or two words on purpose
  rt_open() { HOME=$work/rt-home rawtherapee-cli -q -Y -o "$work/rt-out.$rt_kind" $rt_format -c "$work/$input"; }
  rt_like() {
    # shellcheck disable=SC2086
    HOME=$work/rt-home rawtherapee-cli -q -Y -p "$work/like.pp3" -o "$work/rt-out.$rt_kind" $rt_format -c "$work/$input"
  }
  export -f rt_open rt_like
  export work input rt_kind rt_format
  local open like
  for input in photo.jpg photo16.tif; do
    if [[ $input == photo.jpg ]]; then
      bits=8 rt_kind=jpg rt_format=-j92
    else
      bits=16 rt_kind=tif rt_format="-t -b16"
    fi
    export input rt_kind rt_format
    { read -r open _; read -r like _; } < <(compare_medians_interleaved rt_open rt_like)
    echo "$bits open $open" >>"$work/rawtherapee.txt"
    echo "$bits apply $like" >>"$work/rawtherapee.txt"
  done
}

# "bits<TAB>set<TAB>measure<TAB>median<TAB>count" for every measure.
medians() {
  awk '$4 != "note" && $4 != "error" {
      name = $4; for (i = 5; i < NF; ++i) name = name " " $i
      if ($3 == "guided" && name == "apply") name = "apply guided"
      if ($3 == "full-control" && name == "apply") name = "apply full-control"
      printf "%s\t%s\t%s\t%s\n", $1, $2, name, $NF }' "$work/results.txt" |
    sort -t$'\t' -k1,1 -k2,2 -k3,3 -k4,4g |
    awk -F'\t' '{ key = $1 "\t" $2 "\t" $3
        if (key != last && last != "") emit()
        last = key; v[++n] = $4 }
      function emit() { print last "\t" v[int((n + 1) / 2)] "\t" n; n = 0 }
      END { if (last != "") emit() }'
}

print_table() {
  awk -F'\t' -v runs="$runs" -v steps="$steps" '
    FILENAME ~ /rawtherapee/ { split($0, f, " "); rt[f[1] " " f[2]] = f[3]; next }
    { median[$1 " " $2 " " $3] = $4; count[$1 " " $2 " " $3] = $5 }
    function shown(key, expected) {
      if (!(key in median)) return "-"
      return sprintf("%.3f%s", median[key], count[key] < expected ? "*" : "")
    }
    function row(label, name, peer, goal, expected,   bits, key, all, ratio, verdict) {
      for (b = 1; b <= 2; ++b) {
        bits = b == 1 ? 8 : 16
        all = bits " all " name
        ratio = "-"
        if (peer != "" && ((bits " " peer) in rt) && (all in median) && rt[bits " " peer] > 0)
          ratio = sprintf("%.2f", median[all] / rt[bits " " peer])
        verdict = "-"
        if (goal != "") verdict = !(all in median) ? "unknown" : median[all] <= goal + 0 ? "met" : "not met"
        printf "%-30s %4s %10s %10s %12s %7s %8s %8s\n", label, bits, shown(bits " one " name, expected),
          shown(all, expected), peer != "" && ((bits " " peer) in rt) ? sprintf("%.3f", rt[bits " " peer]) : "-",
          ratio, goal != "" ? "<= " goal : "-", verdict
      }
    }
    END {
      printf "%-30s %4s %10s %10s %12s %7s %8s %8s\n", "operation (seconds)", "bits", "1 core", "all cores",
        "RawTherapee", "ratio", "goal", ""
      row("welcome chooser on screen", "welcome chooser", "", "", runs)
      row("first full-control frame", "full-control first frame", "open", "3", runs)
      row("first guided frame", "guided first frame", "open", "2.5", runs)
      row("slider step at Fit", "slider step at Fit", "", "0.06", runs * steps)
      row("slider step at 100 %", "slider step at 100 %", "", "0.1", runs * steps)
      row("guided step", "guided step", "", "0.5", runs * steps)
      row("Apply -> saved (full control)", "apply full-control", "apply", "", runs)
      row("Apply -> saved (guided)", "apply guided", "apply", "", runs)
    }' "$work/rawtherapee.txt" "$work/medians.txt"
}

# The display's part, run by this script again under the virtual display
# (xvfb-run is a POSIX shell script, which passes on no shell functions).
if [[ ${1:-} == --under-display ]]; then
  measure_windows
  exit
fi

build=$(realpath -m "${1:-$root/build/default}")
runs=${RUNS:-5}
steps=${STEPS:-5}
screen=${SCREEN:-1920x1080}
quiet=${QUIET:-1}
limit=${TIMEOUT:-180}

"$root/scripts/setup.sh" "$root/scripts/bench-packages.txt"
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" -j3 --target kalvane KalvaneWindows KvFrameProbe >/dev/null
kalvane=${KALVANE:-$build/PluginHarness/Source/kalvane}
probe=$build/bench/KVWorkModesQt/libKvFrameProbe.so

# RawTherapee is a peer, not a dependency: installed here when it can be.
if ! command -v rawtherapee-cli >/dev/null && [[ $(id -u) -eq 0 ]]; then
  echo "installing RawTherapee for the comparison..." >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends rawtherapee >/dev/null 2>&1 || true
fi

# shellcheck source=../compare-common.sh
source "$root/bench/compare-common.sh"
# Under a narrower affinity (taskset), the cores given; else the usual ones.
if (($(nproc) < $(nproc --all))); then
  given_cores=$(taskset -pc $$ | sed 's/.*: //')
else
  given_cores=$(compare_default_cores)
fi
cores=${CORES:-$given_cores}
one_core=${ONE_CORE:-${cores%%[-,]*}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compare_make_photos "$work"

export work kalvane probe cores one_core runs steps quiet limit
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; kalvane pinned to core $one_core" \
  "(1 core) or cores $cores (all cores); medians of $runs launches ($steps steps each); screen $screen" >&2
taskset -c "$cores" xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" bash "$here/window-speed.sh" --under-display
measure_rawtherapee
medians >"$work/medians.txt"
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg); preview at Fit:" \
  "$(awk '/note full-control first frame: preview/ { print $NF; exit }' "$work/results.txt")"
print_table
echo "* fewer samples than launched: see the messages above. ratio: kalvane on all cores / RawTherapee" \
  "on the same cores, below 1 is faster. RawTherapee's figures are whole runs of its command line (read," \
  "process, write): open with a neutral profile; apply with tone, shadows/highlights, local contrast," \
  "dynamic-range compression and sharpening. kalvane's Apply starts with the photo already open."
