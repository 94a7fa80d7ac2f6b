# Waits for the shell tests that drive korv under Xvfb, sourced inside with_xvfb.sh's shell.
# Each bound is wall-clock seconds (bash's SECONDS), not a count of tries: on a loaded machine
# one try of a slow check can take seconds. Every wait tries at least once, so a bound of 0
# asks "is it there now?". `pid`, when set, is korv: a wait for a window ends when korv has.

# Waits up to $2 seconds for a visible window whose name matches $1; prints its id.
window() {
    local end=$((SECONDS + $2)) id
    while :; do
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"; return 0
        fi
        if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
            # Enough of the log to hold the cause: when Qt cannot start on the display, the
            # reason ("could not connect to display") comes six lines before the end.
            echo "FAIL: korv ended while a window was awaited: $(tail -20 korv.log)" >&2; exit 1
        fi
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

# Waits up to $1 seconds until command $2... succeeds.
until_true() {
    local end=$((SECONDS + $1))
    shift
    echo "waiting for: $*"  # a run ended by CTest's time-out shows where it stood
    while :; do
        "$@" && return 0
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}
