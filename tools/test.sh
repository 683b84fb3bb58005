#!/usr/bin/env bash
# Sets up, builds and runs every test headless:
#  1. the suite: widget tests offscreen, engine tests offscreen against a server on 127.0.0.1,
#     X11 tests under Xvfb, the Windows code under Wine;
#  2. the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, without the tests
#     that drive the web engine (an uninstrumented Chromium cannot run under ASan);
#  3. each fuzz target for $TRELVANE_FUZZ_SECONDS seconds (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# The engine refuses to run as root with its sandbox on. Users keep the sandbox; only a test
# run as root goes without it.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
jobs=$(nproc)

log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "== Test suite"
ctest --test-dir "${TRELVANE_BUILD_DIR:-build}" --output-on-failure -j "$jobs" | tee -a "$log"

echo "== Test suite under ASan and UBSan"
sanitized="${TRELVANE_SANITIZE_BUILD_DIR:-build-sanitize}"
cmake -S . -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVANE_SANITIZE=ON >/dev/null
cmake --build "$sanitized"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$sanitized" --output-on-failure -j "$jobs" -LE "engine|wine" | tee -a "$log"

echo "== Fuzzing"
tools/fuzz.sh "${TRELVANE_FUZZ_SECONDS:-60}"

# Every step above stops the script when it fails: reaching here, nothing failed.
ran=$(awk '/tests failed out of/ { n += $NF } END { print n + 0 }' "$log")
echo "tests: $((ran + 3)) passed, 0 failed"
