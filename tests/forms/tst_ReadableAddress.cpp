// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ReadableAddress.h"

#include <gtest/gtest.h>

using trelvane::ReadableAddress;

TEST(ReadableAddress, DecodesTheEscapesOfUtf8CharactersOnly)
{
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = {
        {"http://example.org/", "http://example.org/"},
        {"http://example.org/citt%C3%A0", "http://example.org/città"},
        {"http://example.org/citt%c3%a0", "http://example.org/città"},
        {"https://it.wikipedia.org/wiki/Citt%C3%A0_di_Castello",
         "https://it.wikipedia.org/wiki/Città_di_Castello"},
        {"http://example.org/%E2%82%AC?q=%E6%97%A5%E6%9C%AC", "http://example.org/€?q=日本"},
        {"http://example.org/%F0%9F%98%80", "http://example.org/😀"},
        // ASCII keeps its escapes: they may mean something else decoded.
        {"http://example.org/a%20b%2Fc%3Fd%25e%23f", "http://example.org/a%20b%2Fc%3Fd%25e%23f"},
        {"http://example.org/%C3%A0%20%C3%A8", "http://example.org/à%20è"},
        // No UTF-8: Latin-1, a cut sequence, an overlong form, a surrogate.
        {"http://example.org/caf%E9", "http://example.org/caf%E9"},
        {"http://example.org/%C3", "http://example.org/%C3"},
        {"http://example.org/%E2%82", "http://example.org/%E2%82"},
        {"http://example.org/%C0%AF", "http://example.org/%C0%AF"},
        {"http://example.org/%ED%A0%80", "http://example.org/%ED%A0%80"},
        {"http://example.org/%E9%C3%A0", "http://example.org/%E9à"},
        // What would not show, or show as something else, stays escaped: direction marks, a
        // no-break space, a zero-width space, a control, slashes and dots that are no slashes.
        {"http://example.org/%E2%80%AEfdp.exe", "http://example.org/%E2%80%AEfdp.exe"},
        {"http://example.org/a%C2%A0b", "http://example.org/a%C2%A0b"},
        {"http://example.org/a%E2%80%8Bb", "http://example.org/a%E2%80%8Bb"},
        {"http://example.org/a%C2%85b", "http://example.org/a%C2%85b"},
        {"http://example.org/a%E2%88%95b", "http://example.org/a%E2%88%95b"},
        {"http://example.org/a%EF%BC%8Fb", "http://example.org/a%EF%BC%8Fb"},
        {"http://example.org/a%E3%80%82b", "http://example.org/a%E3%80%82b"},
        // Not escapes at all.
        {"http://example.org/100%", "http://example.org/100%"},
        {"http://example.org/%zz%C3%A0", "http://example.org/%zzà"},
        {"http://example.org/%C3%A", "http://example.org/%C3%A"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadableAddress::of(c.stored), c.shown) << c.stored;
}
