#include "MessageBoxReporter.h"

#include "MessageBox.h"

namespace trelvane {

std::string MessageBoxReporter::messageFor(const std::string &description)
{
    return "Si è verificato un errore imprevisto. Trelvane continua a funzionare.\n\n" +
           description;
}

void MessageBoxReporter::reportDescription(const std::string &description) noexcept
{
    if (m_showing)
        return;
    m_showing = true;
    try {
        m_box.show(messageFor(description));
    } catch (...) {
    }
    m_showing = false;
}

} // namespace trelvane
