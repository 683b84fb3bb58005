// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WaitUntil.h"

#include <glib-object.h>
#include <sigc++/sigc++.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace trelvane::test {

// Runs the main loop until the sigc signal fires once or the timeout passes; true when it
// fired. The handler is gone when this returns.
template <typename... Args>
bool waitForSignal(sigc::signal<void(Args...)> &signal,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    bool fired = false;
    sigc::connection connection = signal.connect([&fired](Args...) { fired = true; });
    const bool result = waitUntil([&] { return fired; }, timeout);
    connection.disconnect();
    return result;
}

// The same for a GObject signal without a return value, by name ("web-process-terminated").
bool waitForGSignal(gpointer instance, const char *signal,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The script's result as text, or nothing when it failed or did not answer in time. Scripts
// run this way count as user gestures.
std::optional<std::string> evaluate(WebKitWebView *view, const std::string &script,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Every process below this one, found through parent process ids.
std::vector<pid_t> descendants();
pid_t parentOf(pid_t pid);
// The program a process runs (/proc/<pid>/exe), or empty.
std::string executableOf(pid_t pid);

} // namespace trelvane::test
