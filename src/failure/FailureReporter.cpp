#include "FailureReporter.h"

namespace trelvane {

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
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
    }
    return "Errore sconosciuto.";
}

} // namespace trelvane
