#!/usr/bin/env bash
# Sets up, builds and starts Trelvane.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
exec "${TRELVANE_BUILD_DIR:-build}/src/app/trelvane" "$@"
