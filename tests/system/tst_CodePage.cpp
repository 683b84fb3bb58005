// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/CodePage.h"

#include <gtest/gtest.h>

using trelvane::CodePage;

// Pins down how bytes become UTF-8 text: a plain Windows-1252 decoding, a choice between the two
// encodings that is made for the text as a whole, strict validation, and a scan that can be told
// whether more bytes may follow. The accented results are literals of this source, so it has to
// stay saved as UTF-8 for the comparisons to hold.
TEST(CodePage, windows1252DecodesEveryByte)
{
    EXPECT_EQ(CodePage::fromWindows1252("perch\xE9 s\xEC"), "perché sì");
    EXPECT_EQ(CodePage::fromWindows1252("\x80 \x93x\x94 \x9F\xFF"), "€ “x” Ÿÿ");
    // The five codes that Windows-1252 leaves undefined stand for the same code points.
    EXPECT_EQ(CodePage::fromWindows1252("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    // The length is given because the literal alone would end at its zero byte, which the decoding
    // must carry through.
    EXPECT_EQ(CodePage::fromWindows1252(std::string("a\0b", 3)), std::string("a\0b", 3));
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const std::string text = CodePage::fromWindows1252(all);
    EXPECT_TRUE(CodePage::isUtf8(text));
    // ASCII takes one byte before and after, so these halves line up.
    EXPECT_EQ(text.substr(0, 128), all.substr(0, 128));
}

TEST(CodePage, utf8IsKeptAndAnythingElseIs1252)
{
    EXPECT_EQ(CodePage::toText("caf\xC3\xA9"), "café");
    EXPECT_EQ(CodePage::toText("caf\xE9"), "café");
    // One stray E9 makes the whole text Windows-1252: the valid pair C3 A9 then comes out as the
    // two characters Ã and ©.
    EXPECT_EQ(CodePage::toText("caf\xC3\xA9 caf\xE9"), "cafÃ© café");
    EXPECT_EQ(CodePage::toText(""), "");
    EXPECT_EQ(CodePage::fromText("città"), "città");
}

TEST(CodePage, utf8Validation)
{
    const struct {
        const char *bytes;
        bool utf8;
    } cases[] = {
        {"plain ASCII text, longer than one word of eight bytes", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xEF\xBB\xBF", true},
        {"\xC3", false},             // cut short
        {"\xE2\x82", false},         // cut short
        {"\xC0\xAF", false},         // overlong
        {"\xC1\xBF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xF0\x80\x80\xAF", false}, // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {"a\xA9", false},
        {"12345678\xC3\xA9 12345678\xC3", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodePage::isUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(CodePage, scanStopsAtASequenceThatMoreBytesMayFinish)
{
    const std::string bytes = "abc\xE2\x82";
    const auto partial = CodePage::scanUtf8(bytes.data(), bytes.data() + bytes.size(), false);
    EXPECT_FALSE(partial.invalid);
    // With more input possible, the scan stops before E2, at offset 3, so that the two bytes can
    // be joined to the next ones; as the end of the input they are an error.
    EXPECT_EQ(partial.stop, bytes.data() + 3);
    const auto whole = CodePage::scanUtf8(bytes.data(), bytes.data() + bytes.size(), true);
    EXPECT_TRUE(whole.invalid);
}
