#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a copy of this tree, installs it, and checks it as installed:
# the command line, the browser on X showing a page served on 127.0.0.1 with the tip window
# reading the installed tips file, the desktop entry, the AppStream metadata, lintian; then
# removes and purges it and checks that nothing of it is left. Needs root (or sudo), as CI has.
# The packages built are left in build-package/ (or $TRELVANE_PACKAGE_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out="${TRELVANE_PACKAGE_DIR:-$root/build-package}"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

failures=0
pass() { echo "ok:   $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

work=$(mktemp -d)
installed_by_us=0
cleanup() {
    if ((installed_by_us)) && dpkg-query -W -f='${Status}' trelvane 2>/dev/null | grep -q installed; then
        echo "-- purging the package after a failure"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y trelvane >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

echo "== Tools"
tools=(debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream inotify-tools x11-utils
       xvfb xauth openbox xfwm4 dbus-daemon python3 man-db)
tools/install-missing.sh "${tools[@]}"

echo "== Build"
source_dir="$work/trelvane"
mkdir -p "$source_dir"
# The files of the tree as they stand, without build folders or anything git ignores.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"
        done | tar --null -T - -cf - | tar -xf - -C "$source_dir"
else
    tar --exclude='./build*' --exclude=./debian/.debhelper --exclude=./debian/trelvane \
        --exclude=./obj-* -cf - . | tar -xf - -C "$source_dir"
fi
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb="trelvane_${version}_${arch}.deb"
if ! (cd "$source_dir" && dpkg-checkbuilddeps) 2>/dev/null; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y "$source_dir"
fi
if ! (cd "$source_dir" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -b -us -uc) \
    >"$work/build.log" 2>&1; then
    tail -50 "$work/build.log" >&2
    fail "dpkg-buildpackage -b -us -uc"
    exit 1
fi
pass "dpkg-buildpackage -b -us -uc built $deb"
mkdir -p "$out"
cp "$work"/*.deb "$out"/
deb="$out/$deb"

echo "== The package file"
mkdir "$work/contents"
dpkg-deb -x "$deb" "$work/contents"
check "the package holds /usr/bin/trelvane -> ../lib/trelvane/trelvane" \
    test "$(readlink "$work/contents/usr/bin/trelvane")" = ../lib/trelvane/trelvane
check "the executable has no RPATH or RUNPATH" \
    bash -c "! readelf -d '$work/contents/usr/lib/trelvane/trelvane' | grep -Eq 'RPATH|RUNPATH'"
# lintian says "E:" for errors and "W:" for warnings; info, pedantic and experimental tags are
# shown and allowed.
lintian --display-info --pedantic --display-experimental "$deb" 2>&1 |
    grep -v 'running with root privileges' | tee "$work/lintian.log" || true
check "lintian: no errors and no warnings" bash -c "! grep -Eq '^[EW]: ' '$work/lintian.log'"

echo "== Install"
if dpkg-query -W -f='${Status}' trelvane 2>/dev/null | grep -q installed; then
    echo "-- purging the trelvane package installed before"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y trelvane >/dev/null
fi
installed_by_us=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "apt-get install $deb"; exit 1; }
pass "apt-get install -y $deb"
dpkg -L trelvane | sort >"$work/files"

check "trelvane on the PATH is /usr/bin/trelvane" test "$(command -v trelvane)" = /usr/bin/trelvane
check "trelvane --version prints \"Trelvane $version\" with no display" \
    test "$(env -u DISPLAY -u WAYLAND_DISPLAY trelvane --version)" = "Trelvane $version"
check "trelvane --help prints the Italian usage and exits 0 with no display" \
    bash -c 'env -u DISPLAY -u WAYLAND_DISPLAY trelvane --help | grep -q "^Uso: trelvane"'
set +e
env -u DISPLAY trelvane --foo >/dev/null 2>"$work/unknown.err"
status=$?
set -e
check "trelvane --foo exits 2" test "$status" -eq 2
check "trelvane --foo says \"opzione sconosciuta: «--foo»\" on stderr" \
    grep -qx "trelvane: opzione sconosciuta: «--foo»" "$work/unknown.err"
for file in /usr/lib/trelvane/trelvane /usr/lib/trelvane/SUGGERIM.TXT \
    /usr/share/applications/org.trelvane.Trelvane.desktop \
    /usr/share/metainfo/org.trelvane.Trelvane.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/org.trelvane.Trelvane.svg \
    /usr/share/man/man1/trelvane.1.gz /etc/trelvane/registry.reg; do
    check "installed: $file" grep -qx "$file" "$work/files"
done
for size in 16 22 24 32 48 64 128 256; do
    check "installed: the ${size}x${size} icon" \
        grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/org.trelvane.Trelvane.png" \
        "$work/files"
done
check "man -w trelvane finds the installed manual page" \
    test "$(man -w trelvane)" = /usr/share/man/man1/trelvane.1.gz
check "/etc/trelvane/registry.reg is a conffile" \
    bash -c "dpkg-query -W -f='\${Conffiles}' trelvane | grep -q '^ /etc/trelvane/registry.reg '"
check "/etc/trelvane/registry.reg names /usr/bin/hardinfo" \
    grep -qx '"PATH"="/usr/bin/hardinfo"' /etc/trelvane/registry.reg
check "desktop-file-validate on the installed desktop entry" \
    desktop-file-validate /usr/share/applications/org.trelvane.Trelvane.desktop
check "appstreamcli validate --no-net on the installed metainfo" \
    appstreamcli validate --no-net --no-color /usr/share/metainfo/org.trelvane.Trelvane.metainfo.xml

echo "== The installed browser on X"
# Run on the X servers of tools/with-x.sh, with a scratch home; the page comes from a server on
# 127.0.0.1 in a folder of its own.
cat >"$work/browser.sh" <<'EOF'
set -uo pipefail
work=$1
title="Pagina di prova del pacchetto"
tips=/usr/lib/trelvane/SUGGERIM.TXT
home="$work/home"
mkdir -p "$home" "$work/site"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
       XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home"
chmod 700 "$home"
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>%s</title></head><body>Prova</body></html>\n' \
    "$title" >"$work/site/pagina.html"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null' EXIT
failures=0
pass() { echo "ok:   $*"; }
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# wait_for SECONDS COMMAND...: polls the command until it succeeds or the time is up.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

(cd "$work/site" && exec python3 -u -m http.server 0 --bind 127.0.0.1) >"$work/server.log" 2>&1 &
pids+=($!)
port_known() { grep -Eq 'port [0-9]+' "$work/server.log"; }
if ! wait_for 20 port_known; then
    fail "the page server on 127.0.0.1 started"
    exit 1
fi
port=$(grep -Eo 'port [0-9]+' "$work/server.log" | head -1 | cut -d' ' -f2)
address="http://127.0.0.1:$port/pagina.html"
pass "a page titled \"$title\" is served at $address"

# The tip window's text cannot be read from outside; what can be seen is that the window is
# there and that the program opened and read the installed tips file (inotify, no tracing).
inotifywait -m -e open -e access -e close_nowrite --format '%e' "$tips" \
    >"$work/tips.events" 2>"$work/inotify.log" &
pids+=($!)
watching() { grep -q 'Watches established' "$work/inotify.log"; }
wait_for 10 watching || fail "watching $tips with inotifywait"

/usr/bin/trelvane "$address" >"$work/trelvane.log" 2>&1 &
browser=$!
pids+=($browser)

# The id of a top-level window of the browser's process whose name is exactly $1.
window_named() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{ print $1 }'); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $browser"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
browser_shows_title() { win=$(window_named "$title") && mapped "$win"; }
tip_window_shown() { tip=$(window_named "Suggerimento del giorno") && mapped "$tip"; }
tips_read() { grep -q ACCESS "$work/tips.events"; }

if wait_for 60 browser_shows_title; then
    pass "the browser window's title is the page's title, \"$title\""
    wm_class=$(xprop -id "$win" WM_CLASS)
    startup_class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/org.trelvane.Trelvane.desktop)
    if [ "$wm_class" = "WM_CLASS(STRING) = \"trelvane\", \"$startup_class\"" ]; then
        pass "the browser window's WM_CLASS ($wm_class) matches StartupWMClass=$startup_class"
    else
        fail "the browser window's WM_CLASS ($wm_class) matches StartupWMClass=$startup_class"
    fi
    # GTK sets the icon only when the theme has it, then at each of its sizes (the SVG at 48).
    icons=$(xprop -len 1000000 -id "$win" _NET_WM_ICON | grep -Eo 'Icon \([0-9]+ x [0-9]+\)' |
        grep -Eo '[0-9]+ x' | cut -d' ' -f1 | sort -nu | tr '\n' ' ')
    if [ "$icons" = "16 22 24 32 48 64 128 256 " ]; then
        pass "the browser window has the application's icon at 16 22 24 32 48 64 128 256 px"
    else
        fail "the browser window has the application's icon at 16 22 24 32 48 64 128 256 px (has: $icons)"
    fi
else
    fail "the browser window's title becomes \"$title\" within 60 s"
    xwininfo -root -tree | grep '"' >&2
    cat "$work/trelvane.log" >&2
fi
if wait_for 30 tip_window_shown; then
    pass "the tip window \"Suggerimento del giorno\" is shown"
else
    fail "the tip window \"Suggerimento del giorno\" is shown within 30 s"
fi
if wait_for 10 tips_read; then
    pass "the program opened and read the installed $tips ($(sort -u "$work/tips.events" | tr '\n' ' '))"
else
    fail "the program read the installed $tips"
fi
if kill -0 "$browser" 2>/dev/null; then
    kill "$browser"
    wait "$browser" 2>/dev/null
    pass "the browser was running until stopped"
else
    fail "the browser was running until stopped"
    cat "$work/trelvane.log" >&2
fi
exit $((failures > 0))
EOF
if tools/with-x.sh bash "$work/browser.sh" "$work"; then
    pass "the installed browser on X"
else
    fail "the installed browser on X"
fi

echo "== Remove and purge"
# What must be gone: every file and link of the package, and its folders unless another package
# owns them too.
left_in_usr() {
    local path
    while IFS= read -r path; do
        case "$path" in /usr/*) ;; *) continue ;; esac
        if [ -d "$path" ] && ! [ -L "$path" ]; then
            dpkg -S "$path" >/dev/null 2>&1 || echo "$path"
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "$path"
        fi
    done <"$work/files"
    return 0
}
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y trelvane >/dev/null
pass "apt-get remove -y trelvane"
left=$(left_in_usr)
if [ -z "$left" ]; then
    pass "after remove nothing of the package is left in /usr ($(grep -c '^/usr/' "$work/files") paths checked)"
else
    fail "after remove these are left in /usr: $left"
fi
check "after remove the conffile /etc/trelvane/registry.reg is kept" test -f /etc/trelvane/registry.reg
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y trelvane >/dev/null
installed_by_us=0
pass "apt-get purge -y trelvane"
check "after purge /etc/trelvane is gone" test ! -e /etc/trelvane
check "after purge dpkg knows no trelvane package" \
    bash -c "! dpkg-query -W -f='\${Status}' trelvane 2>/dev/null | grep -Eq ' (installed|config-files|unpacked|half-installed|half-configured)\$'"

echo
if ((failures)); then
    echo "package test: $failures check(s) failed" >&2
    exit 1
fi
echo "package test: every check passed; packages in $out"
