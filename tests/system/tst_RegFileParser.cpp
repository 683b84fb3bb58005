// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure/Failure.h"
#include "system/RegFileParser.h"
#include "system/RegistryApi.h"

#include <gtest/gtest.h>

using namespace trelvane;
using namespace std::string_literals;

namespace {

// UTF-16LE with its byte order mark, for texts of the first 65,536 code points.
std::string utf16(std::u16string_view text)
{
    // The mark FF FE announces the low byte first, so U+20AC follows as AC 20.
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// The form that lookups take: lower case, with the root's name in full, however the file spells
// it.
const std::string Key = "hkey_local_machine\\software\\prova";

struct ValueCase {
    const char *name;
    // Goes into the file as it is and may span several lines, if it brings its own continuations.
    std::string line;
    // Folded like the key, and empty for the default value, which the file writes as @.
    std::string valueName;
    std::uint32_t type;
    // The bytes a caller receives, including the zero that ends a text; hence the s suffix,
    // without which a literal would stop at its first zero.
    std::string data;
};

class RegFileValues : public testing::TestWithParam<ValueCase> {};

} // namespace

TEST_P(RegFileValues, lineGivesTypeAndData)
{
    const ValueCase &c = GetParam();
    // Wraps the line in the smallest file that gives it a key, with a blank line and a comment
    // that the parser must skip.
    const auto keys = RegFileParser::parse("REGEDIT4\r\n\r\n; commento\r\n"
                                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n" +
                                           c.line + "\r\n");
    const auto value = keys.value(Key, c.valueName);
    // Asserted, because the lines below look inside the value.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
}

// A dword is stored low byte first, so 0000002a becomes 2a 00 00 00. In this older format, texts
// in hexadecimal have one byte per character: 25,e8,25,00 is %è% with its closing zero, and the e8
// leaves as C3 A8. Plain binary bytes stay untouched, and an unknown type keeps its number.
INSTANTIATE_TEST_SUITE_P(
    Values, RegFileValues,
    testing::Values(
        ValueCase{"text", R"("Path"="C:\\x \"y\"")", "path", RegSz, "C:\\x \"y\"\0"s},
        ValueCase{"defaultValue", R"(@="d")", "", RegSz, "d\0"s},
        ValueCase{"accentedText", "\"A\"=\"perch\xC3\xA9\"", "a", RegSz, "perch\xC3\xA9\0"s},
        ValueCase{"textIn1252", "\"A\"=\"perch\xE9\"", "a", RegSz, "perch\xC3\xA9\0"s},
        ValueCase{"dword", R"("N"=dword:0000002a)", "n", RegDword, "\x2a\0\0\0"s},
        ValueCase{"dwordMax", R"("N"=DWORD:FFFFFFFF)", "n", RegDword, "\xFF\xFF\xFF\xFF"},
        ValueCase{"binary", R"("B"=hex:01,ff, 7)", "b", RegBinary, "\x01\xFF\x07"},
        ValueCase{"binaryContinued", "\"B\"=hex:01,02,\\\r\n  03,04", "b", RegBinary,
                  "\x01\x02\x03\x04"},
        ValueCase{"binaryContinuedTwice", "\"B\"=hex:01,\\\r\n  02,\\\r\n  03", "b", RegBinary,
                  "\x01\x02\x03"},
        ValueCase{"emptyBinary", R"("B"=hex:)", "b", RegBinary, ""},
        ValueCase{"unknownTypeKept", R"("U"=hex(ab):01)", "u", 0xab, "\x01"},
        ValueCase{"regedit4ExpandableText", R"("E"=hex(2):25,41,25,00)", "e", RegExpandSz,
                  "%A%\0"s},
        ValueCase{"regedit4ExpandableTextIn1252", R"("E"=hex(2):25,e8,25,00)", "e", RegExpandSz,
                  "%\xC3\xA8%\0"s},
        ValueCase{"blanksAround", R"(  "S" = "x"  )", "s", RegSz, "x\0"s},
        ValueCase{"nameFolded", R"("ÀBC"="x")", "àbc", RegSz, "x\0"s}),
    [](const testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.name); });

namespace {

// A line of a file of the registry editor's version 5, which Windows writes in UTF-16: its
// texts in hexadecimal are UTF-16 too, and reach the caller in the system's code page.
struct Version5Case {
    const char *name;
    // Held as UTF-16 and encoded only when the test builds the file.
    std::u16string line;
    std::string valueName;
    std::uint32_t type;
    std::string data;
};

class Version5Values : public testing::TestWithParam<Version5Case> {};

} // namespace

TEST_P(Version5Values, lineGivesTypeAndData)
{
    const Version5Case &c = GetParam();
    // The header line, together with the encoding, sets this apart from the test above: the same
    // hex(2) now holds two bytes per character.
    const auto keys = RegFileParser::parse(utf16(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                                 u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n" +
                                                 c.line + u"\r\n"));
    const auto value = keys.value(Key, c.valueName);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
}

// Only the text types are converted: hex(1):61,00,e8,00,00,00 is a, è and a zero, and gives 61 C3
// A8 00. In hex(7) the zeros between the texts and the extra one at the end must stay, for they
// mark where the list ends. The types 5, 6, 8 and b keep their bytes as written, so the link's
// 5c,00 is not shortened to one byte.
INSTANTIATE_TEST_SUITE_P(
    Values, Version5Values,
    testing::Values(
        Version5Case{"text", u"\"T\"=\"perch\u00e9 \u20ac\"", "t", RegSz,
                     "perch\xC3\xA9 \xE2\x82\xAC\0"s},
        Version5Case{"defaultValue", u"@=\"d\"", "", RegSz, "d\0"s},
        Version5Case{"dword", u"\"N\"=dword:0000002a", "n", RegDword, "\x2a\0\0\0"s},
        Version5Case{"binary", u"\"B\"=hex:01,ff,00", "b", RegBinary, "\x01\xFF\0"s},
        Version5Case{"none", u"\"Z\"=hex(0):", "z", 0, ""},
        Version5Case{"textInHex", u"\"T\"=hex(1):61,00,e8,00,00,00", "t", RegSz, "a\xC3\xA8\0"s},
        Version5Case{
            "expandableText",
            u"\"E\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,\\\r\n"
            u"  74,00,25,00,5c,00,e8,00,00,00",
            "e", RegExpandSz, "%SystemRoot%\\\xC3\xA8\0"s},
        Version5Case{"binaryByType", u"\"B\"=hex(3):01,02", "b", RegBinary, "\x01\x02"},
        Version5Case{"dwordByType", u"\"N\"=hex(4):2a,00,00,00", "n", RegDword, "\x2a\0\0\0"s},
        Version5Case{"dwordBigEndian", u"\"N\"=hex(5):00,00,00,2a", "n", 5, "\0\0\0\x2a"s},
        Version5Case{"link", u"\"L\"=hex(6):5c,00", "l", 6, "\x5c\0"s},
        Version5Case{"multiText", u"\"M\"=hex(7):61,00,00,00,e8,00,00,00,00,00", "m", RegMultiSz,
                     "a\0\xC3\xA8\0\0"s},
        Version5Case{"resourceList", u"\"R\"=hex(8):01", "r", 8, "\x01"},
        Version5Case{"qword", u"\"Q\"=hex(b):2a,00,00,00,00,00,00,00", "q", 0xb,
                     "\x2a\0\0\0\0\0\0\0"s}),
    [](const testing::TestParamInfo<Version5Case> &info) { return std::string(info.param.name); });

TEST(RegFileParser, keysAboveExistAndDelete)
{
    // The order counts: y is set and then removed by its own line, and the whole of A\B goes after
    // C was filled. The value under the deletion has no key to go to and is ignored, not refused.
    const auto keys = RegFileParser::parse("Windows Registry Editor Version 5.00\n"
                                           "[HKLM\\A\\B\\C]\n\"x\"=\"1\"\n"
                                           "[HKEY_LOCAL_MACHINE\\A\\D]\n\"y\"=\"2\"\n\"y\"=-\n"
                                           "[-HKEY_LOCAL_MACHINE\\A\\B]\n\"z\"=\"ignored\"\n");
    EXPECT_TRUE(keys.contains("hkey_local_machine"));
    // A has no header of its own; it exists because keys below it were named.
    EXPECT_TRUE(keys.contains("hkey_local_machine\\a"));
    EXPECT_TRUE(keys.contains("hkey_local_machine\\a\\d"));
    EXPECT_FALSE(keys.value("hkey_local_machine\\a\\d", "y"));
    EXPECT_FALSE(keys.value("hkey_local_machine\\a\\b\\c", "x"));
    EXPECT_FALSE(keys.contains("hkey_local_machine\\a\\b"));
    EXPECT_FALSE(keys.contains("hkey_local_machine\\a\\b\\c"));
    // Was never in the file; a search that confused B\C with BC would find it.
    EXPECT_FALSE(keys.contains("hkey_local_machine\\a\\bc"));
    EXPECT_FALSE(keys.contains("hkey_current_user\\a"));
}

TEST(RegFileParser, deletedKeyLeavesTheKeyAboveIt)
{
    // A exists only because of A\B until the deletion; it stays, as in the registry.
    const auto keys = RegFileParser::parse("REGEDIT4\n[HKLM\\A\\B]\n[-HKLM\\A\\B]\n");
    EXPECT_TRUE(keys.contains("hkey_local_machine\\a"));
    EXPECT_FALSE(keys.contains("hkey_local_machine\\a\\b"));
    // Deleting a key that is not there makes nothing.
    const auto none = RegFileParser::parse("REGEDIT4\n[-HKLM\\X\\Y]\n");
    EXPECT_FALSE(none.contains("hkey_local_machine\\x"));
}

TEST(RegFileParser, deletionTakesTheKeyAndAllBelowButNoNeighbour)
{
    // The neighbours continue the name A with characters that sort on both sides of the backslash:
    // the blank and 0 before it, ] and b after it. A deletion that took a range of sorted names
    // too widely, or compared only the beginning, would remove them. In [HKLM\A]] the last bracket
    // closes the line and the first belongs to the name.
    const auto keys = RegFileParser::parse("REGEDIT4\n[HKLM\\A]\n[HKLM\\A\\B]\n[HKLM\\A\\B\\C]\n"
                                           "[HKLM\\A B]\n[HKLM\\A]]\n[HKLM\\A0]\n[HKLM\\AB]\n"
                                           "[-HKLM\\A]\n[HKLM\\A\\E]\n");
    EXPECT_FALSE(keys.contains("hkey_local_machine\\a\\b"));
    EXPECT_FALSE(keys.contains("hkey_local_machine\\a\\b\\c"));
    // Named after the deletion, so it exists again and brings A back with it, but not the old B.
    EXPECT_TRUE(keys.contains("hkey_local_machine\\a\\e"));
    EXPECT_TRUE(keys.contains("hkey_local_machine\\a"));
    for (const char *neighbour : {"hkey_local_machine\\a b", "hkey_local_machine\\a]",
                                  "hkey_local_machine\\a0", "hkey_local_machine\\ab"})
        EXPECT_TRUE(keys.contains(neighbour)) << neighbour;
}

TEST(RegFileParser, manyKeysAndDeletions)
{
    // 20,000 keys, and a deletion of every other one: the deletions must not look at every key
    // (that made such a file take seconds). Here only what remains is checked, for keys at the
    // beginning, in the middle and at the end: each question reads the whole file.
    std::string file = "REGEDIT4\r\n";
    // Even numbers are deleted below, so 10,000 keys with odd numbers remain.
    constexpr int Keys = 20000;
    for (int i = 0; i < Keys; ++i)
        file +=
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Molte\\K" + std::to_string(i) + "]\r\n\"V\"=\"x\"\r\n";
    for (int i = 0; i < Keys; i += 2)
        file += "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Molte\\K" + std::to_string(i) + "]\r\n";
    const auto keys = RegFileParser::parse(file);
    for (const int i : {0, 1, 2, 3, 4999, 5000, 10001, 19998, 19999}) {
        const std::string key = "hkey_local_machine\\software\\molte\\k" + std::to_string(i);
        // Asserted, so that the first wrong key ends the test and the slow questions stop.
        ASSERT_EQ(keys.contains(key), i % 2 == 1) << key;
    }
    EXPECT_TRUE(keys.contains("hkey_local_machine\\software\\molte"));
    // A deleted key takes its values with it.
    EXPECT_FALSE(keys.value("hkey_local_machine\\software\\molte\\k0", "v"));
    EXPECT_EQ(keys.value("hkey_local_machine\\software\\molte\\k1", "v"),
              (RegFileParser::Value{RegSz, "x\0"s}));
}

TEST(RegFileParser, deepAndLongKeys)
{
    // 5,000 levels of two characters each: storing the path of each level in full would take about
    // 25 million characters for this one line.
    std::string deep = "HKLM";
    for (int i = 0; i < 5000; ++i)
        deep += "\\k";
    const auto keys = RegFileParser::parse("REGEDIT4\n[" + deep + "]\n[HKLM\\" +
                                           std::string(100000, 'x') + "]\n");
    EXPECT_TRUE(keys.contains("hkey_local_machine\\k\\k\\k"));
    // A single name of 100,000 characters must be found whole, not cut to some fixed length.
    EXPECT_TRUE(keys.contains("hkey_local_machine\\" + std::string(100000, 'x')));
}

TEST(RegFileParser, unicodeFile)
{
    // The same è arrives in two ways, as a character of the file and as the bytes e8,00 in
    // hexadecimal, and must leave as C3 A8 both times.
    const std::string text = utf16(
        u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n"
        u"\"T\"=\"\u00e8\u20ac\"\r\n\"M\"=hex(7):61,00,00,00,e8,00,00,00,00,00\r\n");
    const auto keys = RegFileParser::parse(text);
    EXPECT_EQ(keys.value(Key, "t"), (RegFileParser::Value{RegSz, "\xC3\xA8\xE2\x82\xAC\0"s}));
    EXPECT_EQ(keys.value(Key, "m"), (RegFileParser::Value{RegMultiSz, "a\0\xC3\xA8\0\0"s}));
}

TEST(RegFileParser, foldIgnoresCase)
{
    EXPECT_EQ(RegFileParser::fold("SOFTWARE\\Microsoft"), "software\\microsoft");
    // Folding goes beyond ASCII and cannot be one fixed distance: À to à is 32 code points, Ā to ā
    // is one, and Ÿ (U+0178) goes down to ÿ (U+00FF).
    EXPECT_EQ(RegFileParser::fold("ÀÉÎÕÜ Ÿ ĀĹŽ ΑΩ АЯЁ"), "àéîõü ÿ āĺž αω аяё");
    // The sign × lies among the accented capitals, 32 below ÷, so adding 32 to that whole range
    // would turn one into the other. The ß is already small.
    EXPECT_EQ(RegFileParser::fold("ß × ÷"), "ß × ÷");
    // A byte that is no UTF-8 passes unchanged and folding goes on after it. The literal is split
    // because \xFFB would be read as one escape.
    EXPECT_EQ(RegFileParser::fold("a\xFF"
                                  "B"),
              "a\xFF"
              "b");
}

TEST(RegFileParser, badFilesAreRefused)
{
    // The UTF-16 cases are an odd number of bytes, half of a surrogate pair, and the big-endian
    // mark FE FF. The others lack the header, name an unknown root, leave a bracket or quote open,
    // set a value before any key, or have data of the wrong shape, such as a dword of nine digits.
    const std::string bad[] = {
        "",
        "[HKEY_LOCAL_MACHINE\\X]\n",
        utf16(u"REGEDIT4\n") + "x",
        utf16(u"REGEDIT4\n\"") + "\x00\xD8"s,
        "\xFE\xFF\0R"s,
        "REGEDIT4\n[HKEY_NOWHERE\\X]\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\X\n",
        "REGEDIT4\n\"a\"=\"b\"\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=\"b\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=hex:0g\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=hex:123\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=hex:01,,02\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=dword:123456789\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=dword:-1\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=qword:1\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=\"b\" c\n",
        "REGEDIT4\n[HKLM\\X]\n\"a\"=hex(2:00\n",
    };
    // The contents are printed on failure, since the cases have no names.
    for (const std::string &contents : bad)
        EXPECT_THROW(RegFileParser::parse(contents), Failure) << contents;
}

TEST(RegFileParser, failureNamesTheLine)
{
    try {
        RegFileParser::parse("REGEDIT4\r\n\r\n[HKLM\\X]\r\n\"a\"=qword:1\r\n");
        // Reached only if nothing was thrown; without it the test would pass when the line is
        // accepted.
        FAIL() << "parsed";
    } catch (const Failure &failure) {
        EXPECT_NE(std::string(failure.what()).find("riga 4"), std::string::npos) << failure.what();
    }
}
