#pragma once

#include <QByteArrayView>
#include <QStringList>

namespace trelvane {

// Reads a tips file: 8-bit text, one tip per line. A line ends at CR or CR LF; a lone LF stays in
// its line; an end marker at the very end adds no empty line. The code page is the system's
// default: UTF-8 when the whole file is valid UTF-8, Windows-1252 otherwise.
class TipsFileReader {
public:
    // Appends the file's tips to tips. Throws Failure when the file cannot be opened or read.
    static void appendTips(const QString &path, QStringList &tips);
    // The tips that the bytes of a whole tips file hold.
    static QStringList tipsIn(QByteArrayView contents);
};

} // namespace trelvane
