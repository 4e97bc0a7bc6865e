#!/usr/bin/env bash
# under-xvfb.sh COMMAND [ARGS...]
# Runs COMMAND on a virtual X server of its own. Xvfb picks a free display
# and names it through -displayfd, so any number of window tests can start
# at once without two of them taking the same display. Its screen is
# KV_XVFB_SCREEN (WIDTHxHEIGHTxDEPTH), 1280x1024x24 by default.
set -uo pipefail

workdir=$(mktemp -d "${TMPDIR:-/tmp}/kv-xvfb.XXXXXX") || exit 1
mkfifo "$workdir/display"
Xvfb -displayfd 3 -screen 0 "${KV_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$workdir/display" 2>"$workdir/server.log" &
server=$!

# Xvfb can miss a SIGTERM that lands just as it goes back to waiting for
# clients, and then waits for good (a test seen hanging for minutes on a
# busy machine): it is asked again every half second until it has ended.
stop_server() {
  kill "$server" 2>/dev/null
  (while sleep 0.5; do kill "$server" 2>/dev/null || exit 0; done) &
  local nudger=$!
  wait "$server" 2>/dev/null
  kill "$nudger" 2>/dev/null
  wait "$nudger" 2>/dev/null
  rm -rf "$workdir"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number once it accepts clients; end of file
# instead means it could not start.
if ! read -r display <"$workdir/display" || [[ -z "$display" ]]; then
  echo "under-xvfb: the virtual X server did not start:" >&2
  cat "$workdir/server.log" >&2
  exit 1
fi

DISPLAY=":$display" "$@"
