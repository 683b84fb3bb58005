// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

namespace trelvane {

// Receives a failure that left an event handler unhandled. The application keeps running.
class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    void report(std::exception_ptr failure) noexcept;
    // A text for the user, UTF-8, shown as it stands.
    virtual void reportDescription(const std::string &description) noexcept = 0;

    // What the user is told of the failure. A Failure says what went wrong in words of its
    // own; anything else was not foreseen, and is said to be so.
    static std::string describe(std::exception_ptr failure);
    static constexpr const char *Unexpected = "Si è verificato un errore imprevisto.";
};

} // namespace trelvane
