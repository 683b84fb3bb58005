// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace trelvane {

// The system's default 8-bit code page. On Linux text may come from either world: bytes that are
// valid UTF-8 are UTF-8, any others are Windows-1252, so that accents read right both ways.
// Header-only: the tips reader, which links nothing of this layer, decodes with it too.
class CodePage {
public:
    // Where a scan of UTF-8 stopped: at the end, at the first byte that is no UTF-8, or (when
    // more bytes are to come) at a sequence that the bytes so far leave incomplete.
    struct Utf8Scan {
        const char *stop;
        bool invalid;
    };

    static Utf8Scan scanUtf8(const char *from, const char *end, bool atEnd);
    static bool isUtf8(std::string_view bytes)
    {
        return !scanUtf8(bytes.data(), bytes.data() + bytes.size(), true).invalid;
    }
    static std::string fromWindows1252(std::string_view bytes);
    // Decodes bytes as the system's code page, deciding by these bytes alone.
    static std::string toText(std::string_view bytes)
    {
        return isUtf8(bytes) ? std::string(bytes) : fromWindows1252(bytes);
    }
    // The bytes of a text in the system's code page (UTF-8 on Linux).
    static std::string fromText(std::string_view text) { return std::string(text); }

    static void appendUtf8(std::string &out, char32_t codePoint);
    // The length of the UTF-8 sequence at p (1 for ASCII), 0 when it is no UTF-8, and -1 when
    // end cuts it short.
    static int sequenceLength(const unsigned char *p, const unsigned char *end);

private:
    static constexpr std::array<char16_t, 256> windows1252Table();
};

constexpr std::array<char16_t, 256> CodePage::windows1252Table()
{
    // 0x80 to 0x9F; the five codes that Windows-1252 leaves undefined map to the same code point,
    // as Windows itself maps them.
    constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::array<char16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = (byte >= 0x80 && byte < 0xA0) ? High[byte - 0x80] : char16_t(byte);
    return table;
}

inline void CodePage::appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

inline std::string CodePage::fromWindows1252(std::string_view bytes)
{
    static constexpr std::array<char16_t, 256> Table = windows1252Table();
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            text += c;
        else
            appendUtf8(text, Table[byte]);
    }
    return text;
}

inline int CodePage::sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    if (lead < 0x80)
        return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i == end)
            return -1;
        const unsigned char next = p[i];
        if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
            return 0;
    }
    return length;
}

inline CodePage::Utf8Scan CodePage::scanUtf8(const char *from, const char *end, bool atEnd)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    const auto *p = reinterpret_cast<const unsigned char *>(from);
    const auto *last = reinterpret_cast<const unsigned char *>(end);
    while (p < last) {
        // Eight ASCII bytes at a time; the rest a sequence at a time.
        while (last - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (const std::uint64_t high = word & HighBits) {
                if constexpr (std::endian::native == std::endian::little)
                    p += std::countr_zero(high) / 8;
                break;
            }
            p += 8;
        }
        if (p == last)
            break;
        const int length = sequenceLength(p, last);
        if (length <= 0) // no UTF-8, or cut off by the end of what has arrived so far
            return {reinterpret_cast<const char *>(p), length == 0 || atEnd};
        p += length;
    }
    return {reinterpret_cast<const char *>(p), false};
}

} // namespace trelvane
