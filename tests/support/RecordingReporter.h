#pragma once

#include "platform/FailureReporter.h"

#include <QStringList>

// Keeps every failure that reached the runtime's reporter.
class RecordingReporter : public trelvane::FailureReporter {
public:
    void reportDescription(const QString &description) noexcept override
    {
        reports.append(description);
    }
    QStringList reports;
};
