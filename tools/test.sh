#!/usr/bin/env bash
# Sets up, builds and runs every test headless: widget tests offscreen, engine tests offscreen
# against a server on 127.0.0.1, X11 tests under Xvfb, the Windows code under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# The engine refuses to run as root with its sandbox on. Users keep the sandbox; only a test
# run as root goes without it.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
ctest --test-dir "${TRELVANE_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
