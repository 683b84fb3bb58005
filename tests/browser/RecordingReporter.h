#pragma once

#include "failure/FailureReporter.h"

#include <string>
#include <vector>

// Keeps every failure that reached the reporter.
class RecordingReporter : public trelvane::FailureReporter {
public:
    void reportDescription(const std::string &description) noexcept override
    {
        reports.push_back(description);
    }
    std::vector<std::string> reports;
};
