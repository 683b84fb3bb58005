// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure/FailureReporter.h"

#include <string>
#include <vector>

// Keeps every failure that reached the runtime's reporter.
class RecordingReporter : public trelvane::FailureReporter {
public:
    std::vector<std::string> reports;
    void reportDescription(const std::string &description) noexcept override
    {
        reports.push_back(description);
    }
};
