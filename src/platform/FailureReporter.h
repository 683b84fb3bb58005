#pragma once

#include <QString>

#include <exception>

namespace trelvane {

// Receives a failure that left an event handler unhandled. The application keeps running.
class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    void report(std::exception_ptr failure) noexcept;
    virtual void reportDescription(const QString &description) noexcept = 0;

    static QString describe(std::exception_ptr failure);
};

} // namespace trelvane
