#!/usr/bin/env bash
# Real drags in the job window under Xvfb, the mouse moved by xdotool: Site B dragged onto
# Site A appears below it and is still there after the tree is rebuilt from the tables (the
# Master row moved too); a test row of Floor 1 dragged onto Site B leaves the grid and belongs
# to Site B. Usage: job_window_drag_test.sh DRIVER
set -euo pipefail
driver=$(realpath "$1")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
export XDG_RUNTIME_DIR=$work/run ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$(dirname "$(realpath "$0")")/../../support/with_xvfb.sh" 1280x1024x24 bash -s -- "$work" "$driver" <<'INNER'
set -euo pipefail
work=$1 driver=$2
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
mkfifo in
# Appending: the answers start again at the top of out each time it is emptied.
QT_QPA_PLATFORM=xcb "$driver" < in >> out 2> err &
pid=$!
exec 3> in
trap 'exec 3>&-; kill "$pid" 2>/dev/null; wait 2>/dev/null || true' EXIT
for _ in $(seq 1200); do grep -q '^ready' out 2>/dev/null && break; sleep 0.1; done
grep -q '^ready' out || fail "the job window did not start: $(tail -3 err)"
timeout 120 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || fail "the job window was never shown"

# Asks the driver; its answer lines (without "end") are in answer.
ask() {
    : > out
    echo "$1" >&3
    for _ in $(seq 1200); do grep -q '^end' out && break; sleep 0.1; done
    grep -q '^end' out || fail "no answer to $1"
    grep -v '^end' out > answer || true
}
# Asks $1 again until its answer holds the line $2, for up to a minute; fails with $3.
until_answer() {
    for _ in $(seq 600); do
        ask "$1"
        grep -qx "$2" answer && return 0
        sleep 0.1
    done
    fail "$3: $(cat answer)"
}
at() { awk -v w="$1" -v k="$2" '$1 == w && $2 == k { print $3, $4 }' answer; }
# Clicks at a point. The press that may follow comes at a hand's pace, so that the two never
# make a double click.
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
# Presses at the first point (once the window has seen the press), moves to the second in
# small steps at a hand's pace, and releases there once the drag has reached it: a slow window
# may start its drag after the pointer has stopped, so the pointer is nudged until it has.
drag() {
    local x1=$1 y1=$2 x2=$3 y2=$4
    xdotool mousemove "$x1" "$y1" mousedown 1
    until_answer buttons 'buttons 1' "the window never saw the button pressed"
    for i in $(seq 1 12); do
        xdotool mousemove $(( x1 + (x2 - x1) * i / 12 )) $(( y1 + (y2 - y1) * i / 12 )); sleep 0.05
    done
    for _ in $(seq 600); do
        ask drag
        grep -qx "drag [0-9]* $x2 $y2" answer && break
        xdotool mousemove "$x2" $(( y2 + 1 )) mousemove "$x2" "$y2"
        sleep 0.1
    done
    grep -qx "drag [0-9]* $x2 $y2" answer || fail "the drag never reached its target: $(cat answer)"
    # Each position waits for the target's answer before the next is sent: two more moves seen
    # there mean the answer to the one at the target has come back, and the drop is accepted.
    local reached
    reached=$(awk '{ print $2 }' answer)
    for _ in $(seq 600); do
        xdotool mousemove "$x2" $(( y2 + 1 )) mousemove "$x2" "$y2"
        ask drag
        [ "$(awk '{ print $2 }' answer)" -ge $(( reached + 2 )) ] && grep -qx "drag [0-9]* $x2 $y2" answer && break
        sleep 0.1
    done
    xdotool mouseup 1
}

# Site B [0000005] onto Site A [0000003].
ask jobs
read -r bx by <<< "$(at job 0000005)"
read -r ax ay <<< "$(at job 0000003)"
[ -n "$bx" ] && [ -n "$ax" ] || fail "no rows for Site A and Site B: $(cat answer)"
click "$bx" "$by"
drag "$bx" "$by" "$ax" "$ay"
until_answer rebuild 'parent 0000005 0000003 0000003' "Site B is not below Site A after the rebuild"
grep -qx 'parent 0000004 0000003 0000003' answer || fail "Floor 1 left Site A: $(cat answer)"

# The first test row of Floor 1 onto Site B, now shown below Site A.
ask tests
grep -qx 'tests 0000004 3' answer || fail "Floor 1 does not hold three tests: $(cat answer)"
ask jobs
read -r bx by <<< "$(at job 0000005)"
read -r fx fy <<< "$(at job 0000004)"
click "$fx" "$fy"
# Floor 1's three tests in the grid.
until_answer rows 'row 2 .*' "the grid does not show Floor 1's tests"
read -r rx ry <<< "$(at row 0)"
[ -n "$bx" ] && [ -n "$rx" ] || fail "no row for Site B or no test row: $(cat answer)"
click "$rx" "$ry"
drag "$rx" "$ry" "$bx" "$by"
until_answer tests 'tests 0000005 1' "Site B did not receive the test"
ask rows
[ "$(grep -c '^row ' answer)" = 2 ] || fail "the dragged test row is still in the grid: $(cat answer)"
ask tests
grep -qx 'tests 0000004 2' answer || fail "Floor 1 does not hold the two others: $(cat answer)"
echo "PASS"
INNER
