#!/usr/bin/env bash
# Runs a command with two X servers of its own: a bare one in $DISPLAY, and one with the
# openbox window manager in $TRELVANE_WM_DISPLAY. Both stop when the command ends.
set -euo pipefail
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Starts Xvfb on a free display that the server picks itself; prints the display.
start_xvfb() {
    local file="$scratch/display.$1"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >"$scratch/xvfb.$1.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        if [ -s "$file" ]; then
            echo ":$(tr -d '\n' <"$file")"
            return 0
        fi
        sleep 0.05
    done
    echo "Xvfb did not start" >&2
    cat "$scratch/xvfb.$1.log" >&2
    return 1
}

bare=$(start_xvfb bare)
wm=$(start_xvfb wm)
DISPLAY="$wm" openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=($!)
# openbox owns the WM_S0 selection once it manages the screen.
for _ in $(seq 200); do
    if DISPLAY="$wm" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        break
    fi
    sleep 0.05
done

export DISPLAY="$bare" TRELVANE_WM_DISPLAY="$wm"
unset WAYLAND_DISPLAY
"$@"
