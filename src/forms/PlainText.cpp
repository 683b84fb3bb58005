// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainText.h"

#include <glib.h>

namespace trelvane {

Glib::ustring PlainText::validUtf8(const std::string &text)
{
    // Because the length is passed, a NUL byte inside the text also counts as invalid and leads to
    // the repair below.
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr))
        return text;
    gchar *valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    Glib::ustring result(valid);
    // The repaired string belongs to the caller and is freed here, once result holds its own copy.
    g_free(valid);
    return result;
}

std::string PlainText::wrappable(const std::string &utf8)
{
    constexpr int LongestWord = 64;
    std::string text;
    // Room for pure ASCII: 64 bytes gain the 3 of one zero-width space, under 64 / 16 = 4.
    text.reserve(utf8.size() + utf8.size() / 16);
    int word = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char c = utf8[at];
        text += c;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            word = 0;
            continue;
        }
        // A character ends where the next one begins.
        const bool ends =
            at + 1 == utf8.size() || (static_cast<unsigned char>(utf8[at + 1]) & 0xC0) != 0x80;
        // Counting at a character's last byte keeps the break from splitting a sequence.
        if (ends && ++word == LongestWord) {
            text += "\u200B";
            word = 0;
        }
    }
    return text;
}

} // namespace trelvane
