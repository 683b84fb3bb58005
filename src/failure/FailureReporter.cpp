// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailureReporter.h"

#include "Failure.h"

namespace trelvane {

// Turns a caught exception into text for the user and passes it to the subclass. Building that
// text can itself throw, so report swallows such an error and the message is lost.
void FailureReporter::report(std::exception_ptr failure) noexcept
{
    try {
        reportDescription(describe(failure));
    } catch (...) {
    }
}

std::string FailureReporter::describe(std::exception_ptr failure)
{
    try {
        // Rethrowing a null pointer is undefined, so null gets the general text.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const Failure &e) {
        return e.what();
    } catch (const std::exception &e) {
        const std::string what = e.what();
        return what.empty() ? std::string(Unexpected) : std::string(Unexpected) + "\n\n" + what;
    } catch (...) {
    }
    return Unexpected;
}

} // namespace trelvane
