#!/usr/bin/env bash
# korv as a process under Xvfb with no tester on the serial port: while the upload tries to
# identify a tester, the main window keeps painting (the closed upload dialog is no longer
# drawn on it) and the pointer over it is the wait cursor; once the upload has told that no
# tester answered, the pointer is the arrow again.
#
# The port is a pseudo-terminal. Its other end keeps the identification waiting until the test
# has seen what it checks: it answers each query with a reply that is still arriving (one byte
# at a time, never a tester's identity), and falls silent, like a port with nothing on it,
# once the test lets it go. So the outcome depends on what korv does, not on how fast a loaded
# machine runs; the bounds only end a hang. Usage: no_tester_upload_test.sh KORV CURSOR_IMAGE_SCRIPT
set -euo pipefail
korv=$(realpath "$1") cursor=$(realpath "$2")
for tool in Xvfb xdotool import compare identify; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "FAIL: python3-xlib is missing (scripts/setup installs it)"; exit 1; }

work=$(mktemp -d)
# A program still ending may write into the folder while it goes: try once more after it did.
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/korv" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

"$(dirname "$(realpath "$0")")/../../support/with_xvfb.sh" 1280x1024x24 bash -s -- "$work" "$korv" "$cursor" "$(dirname "$(realpath "$0")")/../../support" <<'INNER'
set -euo pipefail
work=$1 korv=$2 cursor=$3 support=$4
watch=$(dirname "$cursor")/watch_wait.py
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
# Whatever way the test ends, nothing it started outlives it (CTest waits for its output).
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true' EXIT
source "$support/x_waits.sh"
# Takes the screen into $1 once it has stopped changing (two pictures alike in a row).
settled() {
    import -window root "$1"
    same() {
        import -window root settled.png
        [ "$(compare -metric AE "$1" settled.png null: 2>&1 || true)" = 0 ] && return 0
        mv settled.png "$1"
        return 1
    }
    until_true 300 same "$1" || fail "the screen never settled"
}

# The serial line: the other end of a pseudo-terminal. Until the file "release" exists, each
# query is answered by a byte every 20 ms for up to 20 s, so that korv's wait for the reply
# goes on (its settle period is 75 ms, its bound for one reply 30 s, and it asks five times);
# after that it only reads. Where it may (as root), it runs at a real-time priority, so that
# busy work beside it never pauses the reply long enough to end it.
/usr/bin/python3 -c '
import os, pty, select, time
try:
    os.sched_setscheduler(0, os.SCHED_RR, os.sched_param(1))
except OSError:
    pass
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
until = 0.0
while True:
    held = not os.path.exists("release") and time.monotonic() < until
    ready, _, _ = select.select([master], [], [], 0.02 if held else 0.5)
    if ready:
        if not os.read(master, 4096):
            break
        until = time.monotonic() + 20
    elif held:
        os.write(master, b"x")
' > pty.out 2>/dev/null &
pids+=($!)
until_true 120 test -s pty.out || fail "no pseudo-terminal"
printf "[SerialPort]\nBaud=9600\nPort=COM1:\nCOM1=%s\n" "$(head -1 pty.out)" > "$XDG_CONFIG_HOME/korv/korv.ini"

QT_QPA_PLATFORM=xcb "$korv" > korv.log 2>&1 &
pid=$!
pids+=($pid)
for _ in $(seq 120); do
    window '^KORV - ' 1 >/dev/null && break
    xdotool key Return || true
done
main=$(window '^KORV - ' 120) || fail "no database opened"
eval "$(xdotool getwindowgeometry --shell "$main")"
centre="$(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 ))"
xdotool windowfocus --sync "$main"
xdotool mousemove $centre
# The start-up picture stands still over the window until its own timer closes it, so a
# settled screen may still hold it: the picture kept as "before" is taken once it has gone.
# It sits centred in the main window, 12 pixels above the centre.
splash=$support/../../resources/splash.png
sw=$(identify -format '%w' "$splash") sh=$(identify -format '%h' "$splash")
splash_at="${sw}x${sh}+$(( X + (WIDTH - sw) / 2 ))+$(( Y + (HEIGHT - sh) / 2 - 12 ))"
splash_gone() {
    import -window root -crop "$splash_at" +repage splash-now.png
    [ "$(compare -metric AE "$splash" splash-now.png null: 2>&1 || true)" != 0 ]
}
until_true 120 splash_gone || fail "the start-up picture never closed"
settled before.png
"$watch" snap before.raw
arrow=$("$cursor")

xdotool key ctrl+u
upload=$(window '^Upload from Tester' 120) || fail "no upload dialog"
eval "$(xdotool getwindowgeometry --shell "$upload")"
region=${WIDTH}x${HEIGHT}+${X}+${Y}
xdotool windowfocus --sync "$upload"; xdotool key Return
# While the identification waits (the line holds it until "release"), the dialog is gone, its
# area shows the main window again, as it was before the dialog opened, and the pointer is the
# wait cursor.
# One process samples the region and the pointer every few milliseconds from the key press
# on: a shell loop of screenshots can take seconds per sample on a loaded machine and miss
# the whole wait.
seen=$("$watch" watch before.raw "$region" "$arrow" 120)
touch release
case $seen in
ok) ;;
ended) fail "the identification ended before the window was seen repainted under the wait cursor" ;;
*) fail "the window was not seen repainted under the wait cursor: $seen (the arrow is $arrow)" ;;
esac

# No tester answers: a message says so, and the wait cursor has ended with the wait.
box=$(window '^Upload$' 120) || fail "no message that no tester answered"
xdotool windowfocus --sync "$box"; xdotool key Return
no_box() { ! window '^Upload$' 0 >/dev/null; }
until_true 120 no_box || fail "the message stayed open"
xdotool mousemove $centre
arrow_again() { [ "$("$cursor")" = "$arrow" ]; }
until_true 120 arrow_again || fail "the wait cursor stayed after the upload ended"
echo "PASS"
INNER
