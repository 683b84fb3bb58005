// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadableAddress.h"

#include <glib.h>

#include <algorithm>
#include <vector>

namespace trelvane {

namespace {

int hexValue(char c)
{
    // Gives -1 for anything but a hex digit, whatever the locale; both letter cases count.
    return g_ascii_xdigit_value(c);
}

bool isEscape(const std::string &text, std::size_t at)
{
    // The length test comes first, so a "%" or "%4" at the end of the text is plain text and
    // nothing past the end is read.
    return at + 2 < text.size() && text[at] == '%' && hexValue(text[at + 1]) >= 0 &&
           hexValue(text[at + 2]) >= 0;
}

bool looksLikeSyntax(gunichar c)
{
    // Slashes, dots, question and number signs, percent signs that are not those characters.
    static const gunichar lookAlikes[] = {0x0337, 0x0338, 0x2024, 0x2044, 0x2215, 0x2571, 0x29F6,
                                          0x29F8, 0x3002, 0xFE52, 0xFE56, 0xFE5F, 0xFE6A, 0xFF03,
                                          0xFF05, 0xFF0E, 0xFF0F, 0xFF1F, 0xFF61, 0xFFFD};
    return std::find(std::begin(lookAlikes), std::end(lookAlikes), c) != std::end(lookAlikes);
}

bool isShown(gunichar c)
{
    switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return false;
    default:
        return !looksLikeSyntax(c);
    }
}

// A run of escapes: each byte that starts a shown UTF-8 character is decoded with the rest
// of that character; every other byte keeps its escape as written.
void appendDecoded(std::string &out, const std::string &text, std::size_t begin, std::size_t end)
{
    std::vector<unsigned char> bytes;
    // The caller passes only whole escapes, so each step of 3 lands on a "%" and end - begin is a
    // multiple of 3.
    for (std::size_t at = begin; at < end; at += 3)
        bytes.push_back(
            static_cast<unsigned char>(hexValue(text[at + 1]) * 16 + hexValue(text[at + 2])));
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] >= 0x80) {
            const auto *start = reinterpret_cast<const gchar *>(bytes.data() + i);
            // Yields -1 for an invalid sequence and -2 for one cut off by the end of the run. Both
            // keep the escape.
            const gunichar c = g_utf8_get_char_validated(start, gssize(bytes.size() - i));
            if (c != gunichar(-1) && c != gunichar(-2) && isShown(c)) {
                const std::size_t length = std::size_t(g_utf8_skip[bytes[i]]);
                out.append(start, length);
                i += length;
                continue;
            }
        }
        // Byte i came from the three characters at begin + 3 * i, so the original spelling, hex
        // case included, is copied back. In "%20%c3%a0" byte 0 keeps "%20", then bytes 1 and 2
        // become "à".
        out.append(text, begin + 3 * i, 3);
        // Only one byte is passed over, so a valid character right after a bad byte is still
        // found.
        ++i;
    }
}

} // namespace

std::string ReadableAddress::of(const std::string &address)
{
    std::string readable;
    readable.reserve(address.size());
    for (std::size_t at = 0; at < address.size();) {
        if (!isEscape(address, at)) {
            readable += address[at++];
            continue;
        }
        std::size_t end = at;
        // The whole run is gathered before decoding, since the bytes of one character lie in
        // successive escapes.
        while (isEscape(address, end))
            end += 3;
        appendDecoded(readable, address, at, end);
        at = end;
    }
    return readable;
}

} // namespace trelvane
