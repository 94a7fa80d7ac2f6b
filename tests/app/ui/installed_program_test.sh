#!/usr/bin/env bash
# korv installed by `cmake --install` into a temporary prefix, and that prefix then moved, starts
# as a user starts it (from another working folder, without KORV_DATA_DIR) and shows its main
# window and, on this first start, the New Database dialog: it found its language files beside
# itself (../share/korv). The desktop entry and its icon are installed under the prefix.
#
# Usage: installed_program_test.sh BUILD_DIR COMPILED_IN_DATA_DIR
set -euo pipefail
build=$(realpath "$1") compiled=$2
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done
# Data found at the compiled-in path would start the program whatever the lookup does.
[ ! -e "$compiled/drvnenu.lng" ] || { echo "FAIL: $compiled holds an installed korv, so this test cannot tell which data the program found"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
for file in bin/korv share/korv/drvnenu.lng share/korv/drvnjap.lng share/korv/FILEDELR.AVI share/korv/FileMove.avi \
    share/korv/help/drvnenu/index.html share/applications/korv.desktop share/icons/hicolor/64x64/apps/korv.png; do
    [ -e "$work/prefix/$file" ] || { echo "FAIL: $file was not installed"; exit 1; }
done
# Found relative to the program, not where it was installed to.
mv "$work/prefix" "$work/moved"

export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/start" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset KORV_DATA_DIR
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

"$(dirname "$(realpath "$0")")/../../support/with_xvfb.sh" 1280x1024x24 bash -s -- "$work" "$(dirname "$(realpath "$0")")/../../support" <<'INNER'
set -euo pipefail
work=$1 support=$2
cd "$work/start"
fail() { echo "FAIL: $*"; [ -f korv.log ] && tail -20 korv.log; exit 1; }
pids=()
# A program stopped at a start-up message does not end on SIGTERM; nothing outlives the test.
trap 'kill -KILL "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true' EXIT
source "$support/x_waits.sh"

# The visible windows titled KORV, as "width id" lines: the main window is wide, a message box
# (start-up stopped, as without language files) is not.
korv_windows() {
    xdotool search --onlyvisible --name '^KORV$' 2>/dev/null | while read -r id; do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        echo "$WIDTH $id"
    done
}
QT_QPA_PLATFORM=xcb "$work/moved/bin/korv" > korv.log 2>&1 &
pid=$!
pids+=($pid)
started() {
    window '^New Database$' 0 >/dev/null && return 0
    if korv_windows | awk '$1 < 600 { found = 1 } END { exit !found }'; then
        import -window root stopped.png 2>/dev/null || true
        fail "the program stopped at start with a message (no language files found?)"
    fi
    return 1
}
until_true 120 started || fail "no New Database dialog: the program did not start"
[ -n "$(korv_windows | awk '$1 >= 600')" ] || fail "no main window"
if grep -rq "Unable to access" "$XDG_STATE_HOME" 2>/dev/null; then fail "the error log tells of a missing language file"; fi
echo "PASS"
INNER
