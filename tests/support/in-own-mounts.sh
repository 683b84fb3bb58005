#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test in a mount namespace of its own (as root of a user namespace where the user is
# not root), whose mounts are private: a file the test lays over one of the system's is seen by
# it and its children only, and goes with them. Where the system allows no such namespace the
# test runs as it is, and skips what needs one.
for how in "--mount" "--map-root-user --mount"; do
    # shellcheck disable=SC2086
    if unshare $how --propagation private true 2>/dev/null; then
        # shellcheck disable=SC2086
        exec unshare $how --propagation private "$@"
    fi
done
exec "$@"
