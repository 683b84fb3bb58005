/*
 * Puts a description into a fixed Italian notice and shows it, letting no exception out.
 */
#include "MessageBoxReporter.h"

#include "MessageBox.h"

#include <QScopedValueRollback>
#include <QString>

namespace trelvane {

QString MessageBoxReporter::messageFor(const QString &description)
{
    return QStringLiteral(
               "Si è verificato un errore imprevisto. Trelvane continua a funzionare.\n\n") +
           description;
}

void MessageBoxReporter::reportDescription(const QString &description) noexcept
{
    // A report that arrives while the box is open is dropped, so boxes do not pile up.
    if (m_showing)
        return;
    try {
        const QScopedValueRollback guard(m_showing, true);
        m_box.show(messageFor(description));
    } catch (...) {
    }
}

} // namespace trelvane
