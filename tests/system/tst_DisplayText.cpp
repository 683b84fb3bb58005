// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

using trelvane::DisplayText;
using Lines = trelvane::DisplayText::Lines;
using namespace std::string_literals;

namespace {

// Checks how text from outside is made fit to show: direction controls vanish, other control
// characters and broken bytes become U+FFFD, and line breaks are kept or turned into spaces. The
// table of cases feeds one parameterised test; the tests after it cover cutting to a length, at
// the end or in the middle, and the fallback to Latin-1 that comes before showing.
struct ShownCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // A std::string and not a C string, so that a case can hold a zero byte, as zeroByte does
    // through the s suffix.
    std::string text;
    Lines lines;
    std::string shown;
};

class DisplayTextShown : public testing::TestWithParam<ShownCase> {};

} // namespace

TEST_P(DisplayTextShown, Gives)
{
    const ShownCase &c = GetParam();
    EXPECT_EQ(DisplayText::shown(c.text, c.lines), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTextShown,
    testing::Values(
        ShownCase{"plainText", "Pagina di prova", Lines::Joined, "Pagina di prova"},
        ShownCase{"accentsAndSigns", "perché € 日本", Lines::Joined, "perché € 日本"},
        // The title of the attack: the override would show "...exe.jpg".
        ShownCase{"overrideAndBell", "foto\u202Egpj.exe\u202C\a\u200F.txt", Lines::Joined,
                  "fotogpj.exe\uFFFD.txt"},
        ShownCase{"everyBidiFormat",
                  "a\u061Cb\u200Ec\u200Fd\u202Ae\u202Bf\u202Cg\u202Dh\u202Ei\u2066j\u2067k\u2068l"
                  "\u2069m",
                  Lines::Kept, "abcdefghijklm"},
        // Right-to-left letters stay, in their logical order.
        ShownCase{"hebrewAndArabic", "שלום سلام", Lines::Joined, "שלום سلام"},
        ShownCase{"zeroByte", "a\0b"s, Lines::Joined, "a\uFFFDb"},
        ShownCase{"c0AndDelete", "\x01\x1B[31m\x7F", Lines::Kept, "\uFFFD\uFFFD[31m\uFFFD"},
        ShownCase{"c1", "a\u0085b\u009Bc", Lines::Kept, "a\uFFFDb\uFFFDc"},
        ShownCase{"noUtf8", "caf\xE9 \xC3", Lines::Joined, "caf\uFFFD \uFFFD"},
        ShownCase{"overlongSlash", "\xC0\xAF", Lines::Joined, "\uFFFD\uFFFD"},
        ShownCase{"linesKept", "uno\r\ndue\rtre\nquattro\tcinque", Lines::Kept,
                  "uno\r\ndue\rtre\nquattro\tcinque"},
        ShownCase{"linesJoined", "uno\r\ndue\rtre\nquattro\tcinque\u2028sei", Lines::Joined,
                  "uno due tre quattro cinque sei"}),
    [](const testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.name); });

TEST(DisplayText, LongTextKeepsItsBeginningAndEndsWithAnEllipsis)
{
    EXPECT_EQ(DisplayText::shown("abcdef", Lines::Joined, 6), "abcdef");
    // The ellipsis counts towards the limit: of seven characters, five stay and the sign is the
    // sixth.
    EXPECT_EQ(DisplayText::shown("abcdefg", Lines::Joined, 6), "abcde…");
    // Characters, not bytes, and removed ones do not count.
    EXPECT_EQ(DisplayText::shown("èèè\u202Eèèè", Lines::Joined, 6), "èèèèèè");
    EXPECT_EQ(DisplayText::shown("èèèèèèè", Lines::Joined, 6), "èèèèè…");
    // With room for one character the ellipsis alone remains, and with none not even that.
    EXPECT_EQ(DisplayText::shown("ab", Lines::Joined, 1), "…");
    EXPECT_EQ(DisplayText::shown("ab", Lines::Joined, 0), "");

    const std::string tip(5 * 1000 * 1000, 'x');
    const std::string shown = DisplayText::shown(tip);
    // Without further arguments the limit is 2000 characters: 1999 of the text and the ellipsis.
    EXPECT_EQ(shown, std::string(1999, 'x') + "…");
}

TEST(DisplayText, CutInTheMiddleKeepsBothEnds)
{
    // Six characters from the start, the ellipsis and six from the end make 13; the opening quote
    // counts as one, though it takes three bytes.
    EXPECT_EQ(DisplayText::shownCutInTheMiddle("riga \u201Cabcdefghij\u201D non valida", 13),
              "riga \u201C…valida");
    // The newline becomes a space before the length matters; six characters fit in 13, so nothing
    // is cut.
    EXPECT_EQ(DisplayText::shownCutInTheMiddle("breve\n", 13), "breve ");
    const std::string line = "Key file contains line \u201C" + std::string(2000000, '#') +
                             "\u201D which is not a key-value pair";
    const std::string shown = DisplayText::shownCutInTheMiddle(line, 200);
    EXPECT_TRUE(shown.starts_with("Key file contains line \u201C###")) << shown;
    EXPECT_EQ(shown.size(), 200 + 2 * 2 + 2); // the quotes, and "…", take three bytes each
    EXPECT_TRUE(shown.ends_with("\u201D which is not a key-value pair")) << shown;
}

TEST(DisplayText, Latin1WhereTheBytesAreNoUtf8)
{
    EXPECT_EQ(DisplayText::fromUtf8OrLatin1("Area riservata \xE0\xE8\xEC"), "Area riservata àèì");
    // Valid UTF-8 comes back unchanged; decoding it as Latin-1 would double each accented letter.
    EXPECT_EQ(DisplayText::fromUtf8OrLatin1("Area riservata àèì"), "Area riservata àèì");
    // The bytes that Latin-1 gives to C1 controls are not shown as such.
    EXPECT_EQ(DisplayText::shown(DisplayText::fromUtf8OrLatin1("x\x85y\xFF")), "x\uFFFDyÿ");
}
