#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test headless, on X servers of its own (tools/with-x.sh):
#  1. the suite: plain tests, widget tests, tests with the real web engine (its sandbox on)
#     against servers on 127.0.0.1, tests under a window manager, the Windows code under Wine;
#     run as root, the two tests of a file that cannot be read and of a folder that cannot be
#     searched once more as a user without root's rights;
#  2. the browser window's tests on the real engine again, on a machine made some three times
#     slower: the tests and their web processes on one CPU beside two busy loops;
#  3. the suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the walk of the
#     page's every sequence one step shorter: six steps take a quarter of an hour there);
#  4. each fuzz target for $TRELVANE_FUZZ_SECONDS seconds (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
# Here, and only here (and in CI, which runs this), a warning stops the build.
tools/setup.sh -DTRELVANE_WERROR=ON
jobs=$(nproc)

log=$(mktemp)
servers=$(mktemp)
busy=()
scratch=
cleanup() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -f "$log" "$servers"
    [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT
export TRELVANE_X_SERVERS="$servers"

# No X server that tools/with-x.sh started for a step may outlive it.
check_no_x_server_left() {
    local pid display left=0
    [ -s "$servers" ] || { echo "tools/with-x.sh named no X server" >&2; return 1; }
    while read -r pid display; do
        if { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q '^Xvfb '; then
            echo "the X server $display (process $pid) is still running" >&2
            left=1
        fi
    done <"$servers"
    : >"$servers"
    return "$left"
}

echo "== Test suite"
tools/with-x.sh ctest --test-dir "${TRELVANE_BUILD_DIR:-build}" --output-on-failure \
    --no-tests=error -j "$jobs" | tee -a "$log"
check_no_x_server_left

echo "== As a user who cannot read every file"
# Root reads every file and searches every folder, so these two tests skip as root: here they
# run as a user without those rights, created when there is none. The user runs copies of their
# programs in a folder of its own: the build folder may lie where it cannot go.
if [ "$(id -u)" = 0 ]; then
    user=${TRELVANE_TEST_USER:-trelvane-test}
    if ! id -u "$user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    fi
    scratch=$(mktemp -d)
    built="${TRELVANE_BUILD_DIR:-build}/tests/system"
    for test in tst_KeyFileSettingsStore:KeyFileSettingsStoreTest.unreadableFileFailsAndIsKept \
        tst_SystemProgramStarter:SystemProgramStarterTest.fileTestOfAPathThatCannotBeSearchedFails; do
        program=${test%%:*}
        mkdir -p "$scratch/$program"
        cp "$built/$program" "$scratch/$program/"
        chown -R "$user:" "$scratch/$program"
        chmod 0755 "$scratch"
        setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --reset-env \
            env PATH="$PATH" HOME="$scratch/$program" TMPDIR="$scratch/$program" \
            "$scratch/$program/$program" --gtest_filter="${test#*:}" 2>&1 |
            tee "$scratch/out" | tee -a "$log"
        if ! grep -q '^\[  PASSED  \] 1 test' "$scratch/out"; then
            echo "${test#*:} did not pass as user $user" >&2
            exit 1
        fi
    done
fi

echo "== Browser window on a slow machine"
# Start-up, navigation, the page's questions, our own pages, link targets and the connection's
# icon, where the engine's events come late and in other orders.
slow='(^|/)(WebKitBrowserTest|PageLifeTest|PageLifeAtStart|BrowserOnEngine|BrowserOnEngineStress|'
slow+='PageRequestsTest|ErrorPagesInEngine|TlsErrorsTest|TestTlsServerInEngine|ClosedBrowserWindow|'
slow+='BrowserKeysEngine|AuthenticationTest|GeolocationTest|NotificationTest|CancelTest|'
slow+='ScriptDialogTest|LinkTargetTest|PageSecurityTest|BrowserSigns|TrustedCertificate)\.'
cpu=$(($(nproc) - 1))
for _ in 1 2; do
    taskset -c "$cpu" sh -c 'while :; do :; done' &
    busy+=($!)
done
# One CPU shared with two busy loops starves a web process whose script never returns, and the
# engine now and then says it does not answer only after the test has given up: a test that
# fails here runs once more, and its first failure stays in the log.
taskset -c "$cpu" tools/with-x.sh ctest --test-dir "${TRELVANE_BUILD_DIR:-build}" \
    --output-on-failure --no-tests=error --repeat until-pass:2 -L engine -R "$slow" |
    tee -a "$log"
kill "${busy[@]}"
busy=()
check_no_x_server_left

echo "== Test suite under ASan and UBSan"
sanitized="${TRELVANE_SANITIZE_BUILD_DIR:-build-sanitize}"
cmake -S . -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_SANITIZE=ON \
    -DTRELVANE_WERROR=ON >/dev/null
cmake --build "$sanitized"
# The walk of every sequence of the page's life goes four steps deep here, not six: five took
# 800 s of the 900 allowed, with malloc's full stacks. The normal build walks six.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer.supp:print_suppressions=0" \
UBSAN_OPTIONS="suppressions=$PWD/tests/ubsan.supp:print_stacktrace=1:halt_on_error=1" \
TRELVANE_PAGELOAD_STEPS=4 \
    tools/with-x.sh ctest --test-dir "$sanitized" --output-on-failure --no-tests=error \
    -j "$jobs" -LE wine | tee -a "$log"
check_no_x_server_left

echo "== Fuzzing"
tools/fuzz.sh "${TRELVANE_FUZZ_SECONDS:-60}"

# Every step above stops the script when it fails: reaching here, nothing failed.
ran=$(awk '/tests failed out of/ { n += $NF } END { print n + 0 }' "$log")
echo "tests: $((ran + 3)) passed, 0 failed"
