// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

#include "CodePage.h"

#include <algorithm>
#include <limits>

namespace trelvane {

namespace {

// Makes text fit to show in one pass: each sequence is decoded, then dropped, replaced or copied,
// and counted as a character only if it shows. The cut in the middle runs that pass without a
// limit first and then measures its result, which is valid UTF-8, so counting bytes that begin a
// character is enough.
constexpr char32_t Replacement = 0xFFFD;
constexpr std::string_view Ellipsis = "\u2026";

bool isBidiFormat(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isLineBreakOrTab(char32_t c)
{
    return c == '\r' || c == '\n' || c == '\t' || c == 0x2028 || c == 0x2029;
}

char32_t decoded(const unsigned char *p, int length)
{
    if (length == 1)
        return *p;
    // The mask leaves the lead byte's own bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // E2 80 A6 gives 0x2, 0x80, then 0x2026.
    char32_t c = *p & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        c = c << 6 | (p[i] & 0x3F);
    return c;
}

std::size_t charCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Where the character after the first `chars` characters of valid UTF-8 begins.
std::size_t offsetOfChar(std::string_view utf8, std::size_t chars)
{
    std::size_t at = 0;
    for (std::size_t seen = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && seen++ == chars)
            break;
    }
    return at;
}

} // namespace

std::string DisplayText::shown(std::string_view text, Lines lines, std::size_t maxChars)
{
    std::string out;
    if (maxChars == 0)
        return out;
    out.reserve(std::min(text.size(), maxChars) + Ellipsis.size());
    std::size_t count = 0;
    std::size_t lastBegins = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (p < end) {
        int length = CodePage::sequenceLength(p, end);
        const bool valid = length > 0;
        // A bad or cut-off sequence uses up one byte only, so reading resumes at the very next
        // one.
        if (!valid)
            length = 1;
        const char32_t c = valid ? decoded(p, length) : Replacement;
        const unsigned char *next = p + length;
        if (isBidiFormat(c)) {
            p = next;
            continue;
        }
        char32_t show = c;
        // Tested before isControl, which would also match CR, LF and tab and replace them.
        if (isLineBreakOrTab(c)) {
            if (lines == Lines::Joined) {
                show = ' ';
                if (c == '\r' && next < end && *next == '\n')
                    ++next;
            }
        } else if (isControl(c)) {
            show = Replacement;
        }
        // Reached only when one more character would show, so a text of exactly maxChars stays
        // whole. With maxChars 3, "abcd" loses its "c" and becomes "ab…".
        if (count == maxChars) {
            out.resize(lastBegins);
            out += Ellipsis;
            return out;
        }
        lastBegins = out.size();
        if (valid && show == c)
            out.append(reinterpret_cast<const char *>(p), std::size_t(length));
        else
            CodePage::appendUtf8(out, show);
        ++count;
        p = next;
    }
    return out;
}

std::string DisplayText::shownCutInTheMiddle(std::string_view text, std::size_t maxChars)
{
    std::string whole = shown(text, Lines::Joined, std::numeric_limits<std::size_t>::max());
    const std::size_t count = charCount(whole);
    if (count <= maxChars)
        return whole;
    if (maxChars == 0)
        return {};
    // The ellipsis takes one character and the tail gets the odd one: with maxChars 6,
    // "abcdefghij" becomes "ab…hij".
    const std::size_t head = (maxChars - 1) / 2;
    const std::size_t tail = maxChars - 1 - head;
    return whole.substr(0, offsetOfChar(whole, head)) + std::string(Ellipsis) +
           whole.substr(offsetOfChar(whole, count - tail));
}

std::string DisplayText::fromUtf8OrLatin1(std::string_view bytes)
{
    if (CodePage::isUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    // An ISO-8859-1 byte is its own code point, so E9 becomes C3 A9.
    for (const char c : bytes)
        CodePage::appendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

} // namespace trelvane
