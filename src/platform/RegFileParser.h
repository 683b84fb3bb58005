#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdint>

namespace trelvane {

// Reads registry files in the text format of the registry editor: "Windows Registry Editor
// Version 5.00" (UTF-16LE with BOM, or UTF-8) and "REGEDIT4". Key paths and value names are kept
// case-folded, as the registry compares them regardless of case.
class RegFileParser {
public:
    struct Value {
        std::uint32_t type = 0;
        // The data as the ANSI functions hand it over: texts in the system's code page.
        QByteArray data;
    };
    using Values = QHash<QString, Value>;
    using Keys = QHash<QString, Values>;

    // Throws Failure, naming the line, for a file that is not a registry file.
    static Keys parse(QByteArrayView contents);

    // The folded form of a key path or value name.
    static QString fold(const QString &name) { return name.toCaseFolded(); }
    // The predefined root that a key path starts with, or 0.
    static std::int32_t rootHandle(const QString &rootName);
    static QString rootName(std::int32_t handle);
};

} // namespace trelvane
