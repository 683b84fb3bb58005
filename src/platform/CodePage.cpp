/*
 * Decodes 8-bit text by trying all of it as UTF-8, then rereading it byte by byte as Windows-1252
 * if any part is malformed.
 */
#include "CodePage.h"

#include <QStringDecoder>

#include <array>

namespace trelvane {

namespace {

// 0x80 to 0x9F; the five codes that Windows-1252 leaves undefined map to the same code point.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString CodePage::fromWindows1252(QByteArrayView bytes)
{
    // Each byte yields exactly one UTF-16 unit, so the loop fills the whole uninitialized buffer.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        // Plain char may be signed; as unsigned, 0x80 takes entry 0 (U+20AC) and 0xE8 stays
        // U+00E8.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? Windows1252High[byte - 0x80] : char16_t(byte);
    }
    return text;
}

QString CodePage::toText(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

} // namespace trelvane
