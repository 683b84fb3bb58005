// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FailureReporter.h"

#include <exception>
#include <utility>

namespace trelvane {

// Resume-next: a step that fails is skipped without a message, and the caller goes on with
// the next step.
template <typename Step> void resumeNext(Step &&step) noexcept
{
    try {
        std::forward<Step>(step)();
    } catch (...) {
    }
}

// The edge of a handler that GTK calls: nothing may cross the main loop, so a failure that
// leaves the handler is handed to the reporter. Returns false when the handler failed.
template <typename Handler>
bool atHandlerEdge(FailureReporter &reporter, Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        reporter.report(std::current_exception());
        return false;
    }
}

} // namespace trelvane
