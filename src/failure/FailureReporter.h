#pragma once

#include <exception>
#include <string>

namespace trelvane {

// Receives a failure that left an event handler unhandled. The application keeps running.
class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    void report(std::exception_ptr failure) noexcept;
    virtual void reportDescription(const std::string &description) noexcept = 0;

    // The failure's description, UTF-8.
    static std::string describe(std::exception_ptr failure);
};

} // namespace trelvane
