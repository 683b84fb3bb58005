#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts Trelvane.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
exec "${TRELVANE_BUILD_DIR:-build}/src/app/trelvane" "$@"
