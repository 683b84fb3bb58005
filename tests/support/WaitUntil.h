// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace trelvane::test {

// Runs the main loop until the condition holds or the timeout passes; true when it held.
inline bool waitUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const gint64 deadline = g_get_monotonic_time() +
                            std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    while (!condition()) {
        if (g_get_monotonic_time() >= deadline)
            return false;
        // Block for at most 10 ms, so that the deadline is seen even when nothing happens.
        GSource *wake = g_timeout_source_new(10);
        g_source_set_callback(
            wake, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(wake, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(wake);
        g_source_unref(wake);
    }
    return true;
}

// Runs the main loop for a while, for time that must pass on it (a timer's ticks). A test that
// shows that something does not happen waits for a later event instead where there is one.
inline void runFor(std::chrono::milliseconds time)
{
    waitUntil([] { return false; }, time);
}

// Runs whatever the main loop has ready, without waiting.
inline void drainEvents()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

} // namespace trelvane::test
