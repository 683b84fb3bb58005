#pragma once

#include <QByteArrayView>
#include <QString>

namespace trelvane {

// The system's default 8-bit code page. On Linux text may come from either world: a text that is
// valid UTF-8 is UTF-8, any other is Windows-1252, so that accents read right both ways.
class CodePage {
public:
    static QString fromWindows1252(QByteArrayView bytes);
    // Decodes bytes as the system's code page, deciding by these bytes alone.
    static QString toText(QByteArrayView bytes);
    // The bytes of a text in the system's code page (UTF-8 on Linux).
    static QByteArray fromText(const QString &text) { return text.toUtf8(); }
};

} // namespace trelvane
