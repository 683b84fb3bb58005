#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with three X servers of its own, each on a display it picks itself: a bare one
# in $DISPLAY, one managed by openbox in $TRELVANE_OPENBOX_DISPLAY and one managed by xfwm4 in
# $TRELVANE_XFWM4_DISPLAY. They stop when the command ends, however it ends. When
# $TRELVANE_X_SERVERS names a file, each server's process id and display are added to it, one
# server a line, so that the caller can check that none is left.
set -euo pipefail
scratch=$(mktemp -d)
# Each server and window manager runs in a process group of its own, which is stopped whole:
# xfwm4's session bus and settings daemon go with it.
groups=()
cleanup() {
    local i
    for ((i = ${#groups[@]} - 1; i >= 0; i--)); do
        kill -TERM -- "-${groups[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# start_xvfb NAME VARIABLE: starts Xvfb on a free display that the server picks, and sets the
# variable to that display. -noreset: without it the server resets each time its last client
# leaves, and a test that connects during the reset finds no display. The bare display is left
# without a client whenever only tests without windows run.
start_xvfb() {
    local file="$scratch/display.$1"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$file" \
        >"$scratch/xvfb.$1.log" 2>&1 &
    local pid=$!
    groups+=("$pid")
    for _ in $(seq 200); do
        if [ -s "$file" ]; then
            printf -v "$2" ':%s' "$(tr -d '\n' <"$file")"
            if [ -n "${TRELVANE_X_SERVERS:-}" ]; then
                echo "$pid ${!2}" >>"$TRELVANE_X_SERVERS"
            fi
            return 0
        fi
        sleep 0.05
    done
    echo "Xvfb did not start" >&2
    cat "$scratch/xvfb.$1.log" >&2
    return 1
}

# start_wm NAME DISPLAY COMMAND...: starts the window manager on the display, with a scratch home
# for whatever it keeps, and waits until it manages the screen.
start_wm() {
    local name=$1 display=$2
    shift 2
    mkdir -p "$scratch/$name"
    DISPLAY="$display" HOME="$scratch/$name" XDG_CONFIG_HOME="$scratch/$name/config" \
        XDG_CACHE_HOME="$scratch/$name/cache" XDG_DATA_HOME="$scratch/$name/data" NO_AT_BRIDGE=1 \
        setsid "$@" >"$scratch/$name.log" 2>&1 &
    groups+=("$!")
    # A window manager names its check window on the root window once it manages the screen.
    for _ in $(seq 400); do
        if DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
        then
            return 0
        fi
        sleep 0.05
    done
    echo "$name did not start" >&2
    cat "$scratch/$name.log" >&2
    return 1
}

start_xvfb bare bare
start_xvfb openbox openbox
start_xvfb xfwm4 xfwm4
start_wm openbox "$openbox" openbox --sm-disable
# xfwm4 reads its settings through xfconf, which needs a session bus: one of its own, which no
# test sees.
start_wm xfwm4 "$xfwm4" dbus-run-session -- xfwm4 --compositor=off --sm-client-disable

export DISPLAY="$bare" TRELVANE_OPENBOX_DISPLAY="$openbox" TRELVANE_XFWM4_DISPLAY="$xfwm4"
unset WAYLAND_DISPLAY
"$@"
