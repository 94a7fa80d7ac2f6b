#!/usr/bin/env bash
# korv as a process under Xvfb: SIGTERM while an upload's message box is open ends the program
# with status 0 and frees the instance lock, so that a second start runs.
#
# The upload is driven by keys (xdotool) against the simulated QX2426 of quorvex-refusing,
# which refuses its first test: the upload stops with its failure's box ("Upload"). A close
# request once closed only the boxes open at the time and left the next one waiting, with no
# main window and the lock held.
#
# Usage: sigterm_during_upload_test.sh KORV KORVSIM SCENARIO_FOLDER
set -euo pipefail
korv=$(realpath "$1") sim=$(realpath "$2") scenario=$(realpath "$3")
for tool in Xvfb xdotool flock; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done

work=$(mktemp -d)
# A program still ending may write into the folder while it goes: try once more after it did.
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/korv" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The sanitizer build's leak report would change the exit status this test is about.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

"$(dirname "$(realpath "$0")")/../../support/with_xvfb.sh" 800x600x24 bash -s -- "$work" "$korv" "$sim" "$scenario" \
    "$(dirname "$(realpath "$0")")/../../support" <<'INNER'
set -euo pipefail
work=$1 korv=$2 sim=$3 scenario=$4 support=$5
cd "$work"
lock=$XDG_RUNTIME_DIR/KORV_EXE.lock
fail() { echo "FAIL: $*"; exit 1; }
# Whatever way the test ends, nothing it started outlives it (CTest waits for its output);
# on a pass they have ended already, and that kill's complaint must not fail the test.
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
source "$support/x_waits.sh"
# The exit status of process $1, or fails when it has not ended within $2 seconds.
ended() {
    for _ in $(seq $(( $2 * 10 ))); do
        kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
        sleep 0.1
    done
    kill -9 "$1"
    fail "korv still runs ${2}s after SIGTERM"
}

mkfifo simin
"$sim" "$scenario" < simin > sim.out 2> sim.transcript &
pids+=($!)
exec 3> simin
until_true 120 test -s sim.out || fail "the simulator gave no line"
printf "[SerialPort]\nBaud=9600\nPort=COM1:\nCOM1=%s\n" "$(head -1 sim.out)" > "$XDG_CONFIG_HOME/korv/korv.ini"

QT_QPA_PLATFORM=xcb "$korv" > korv.log 2>&1 &
pid=$!
pids+=($pid)
# First start: File New proposes the Data folder and asks to create it; Return takes both.
for _ in $(seq 120); do
    window '^KORV - ' 1 >/dev/null && break
    xdotool key Return || true
done
main=$(window '^KORV - ' 120) || fail "no database opened"
xdotool windowfocus --sync "$main"; xdotool key ctrl+u
upload=$(window '^Upload from Tester' 120) || fail "no upload dialog"
xdotool windowfocus --sync "$upload"; xdotool key Return
# The tester refuses T1 five times; then the failure's box is up.
window '^Upload$' 120 >/dev/null || fail "no message box during the upload"
kill -TERM "$pid"
status=0
ended "$pid" 120 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
flock -n "$lock" true || fail "the instance lock is still held"

# A second start runs, and ends the same way.
QT_QPA_PLATFORM=xcb "$korv" >> korv.log 2>&1 &
pid=$!
pids+=($pid)
window '^KORV' 120 >/dev/null || fail "a second start did not run: $(tail -20 korv.log)"
kill -TERM "$pid"
status=0
ended "$pid" 120 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status of the second start"
exec 3>&-
wait
echo "PASS"
INNER
