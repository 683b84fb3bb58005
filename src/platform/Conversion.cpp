/*
 * Converts text to a 32-bit integer by way of a double, independent of the user's locale, and
 * throws Failure when it can't.
 */
#include "Conversion.h"

#include "Failure.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>

namespace trelvane {

qint32 toLong(const QString &text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        throw Failure("Tipo non corrispondente: \"" + text.toStdString() + "\" non è un numero.");
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(number);
    if (rounded < double(std::numeric_limits<qint32>::min()) ||
        rounded > double(std::numeric_limits<qint32>::max()))
        throw Failure("Overflow: \"" + text.toStdString() + "\" è fuori dall'intervallo ammesso.");
    return qint32(rounded);
}

} // namespace trelvane
