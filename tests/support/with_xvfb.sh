#!/usr/bin/env bash
# Runs a command on a virtual display of its own, then ends the display.
# Xvfb picks a free display number itself and tells it (-displayfd); xvfb-run -a looks for a
# free number first, so two started at once, by tests in other trees, could take the same one.
# Usage: with_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
set -euo pipefail
screen=$1
shift
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is missing (scripts/setup installs xvfb)"; exit 1; }
dir=$(mktemp -d)
# -noreset: by default the server resets each time its last client leaves; without it, korv
# starting just as a probe of the screen disconnects never meets a server in the middle of one.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
# The number is written once the server takes connections; the bound only ends a hang.
for _ in $(seq 1200); do
    grep -q . "$dir/display" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || { echo "FAIL: Xvfb did not start: $(tail -3 "$dir/log")"; exit 1; }
    sleep 0.1
done
grep -q . "$dir/display" || { echo "FAIL: Xvfb gave no display"; exit 1; }
export DISPLAY=:$(head -1 "$dir/display")
status=0
"$@" || status=$?
exit "$status"
