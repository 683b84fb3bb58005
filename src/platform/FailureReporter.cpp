/*
 * Turns a caught exception into text and hands it to the subclass.
 */
#include "FailureReporter.h"

#include <QCoreApplication>

namespace trelvane {

void FailureReporter::report(std::exception_ptr failure) noexcept
{
    try {
        // Building the description may itself throw, and an exception leaving a noexcept function
        // would end the program.
        reportDescription(describe(failure));
    } catch (...) {
    }
}

QString FailureReporter::describe(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Errore sconosciuto.");
}

} // namespace trelvane
