// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure/Failure.h"
#include "tips/TipList.h"
#include "tips/TipsFileReader.h"

#include <gtest/gtest.h>

using trelvane::Failure;
using trelvane::TipList;
using trelvane::TipsFileReader;

// Checks the list of tips by itself and as the reader fills it: append adds at the end, and item
// counts from 1 up to count and throws Failure outside that range. Texts come back byte for byte,
// whether appended one by one or taken from the bytes of a file.
TEST(TipList, newListIsEmpty)
{
    const TipList tips;
    EXPECT_EQ(tips.count(), 0);
    EXPECT_THROW(tips.item(1), Failure);
    EXPECT_THROW(tips.item(0), Failure);
}

TEST(TipList, appendedTextsKeepTheirOrderFromOne)
{
    TipList tips;
    for (const char *text : {"uno", "", "  tre", "perché\r\nsì", "cinque\r"})
        tips.append(text);
    EXPECT_EQ(tips.count(), 5);
    EXPECT_EQ(tips.item(1), "uno");
    EXPECT_EQ(tips.item(2), "");
    EXPECT_EQ(tips.item(3), "  tre");
    EXPECT_EQ(tips.item(4), "perché\r\nsì");
    EXPECT_EQ(tips.item(5), "cinque\r");
    // Zero, a negative, one past the end and both extremes of 32 bits. The lowest is written as a
    // subtraction because 2147483648 is too big for an int.
    for (const std::int32_t outside : {0, -1, 6, 2147483647, -2147483647 - 1})
        EXPECT_THROW(tips.item(outside), Failure) << outside;
}

TEST(TipList, textsWithZeroBytesStayWhole)
{
    TipList tips;
    // The length is given, since a plain literal would end at its zero byte.
    tips.append(std::string_view("a\0b", 3));
    EXPECT_EQ(tips.item(1), std::string("a\0b", 3));
}

TEST(TipList, filesAndTextsMix)
{
    TipList tips;
    tips.append("prima");
    TipsFileReader::appendTipsIn("caf\xE9\r\nb", tips);
    tips.append("mezzo");
    TipsFileReader::appendTipsIn("caf\xC3\xA9\r", tips);
    TipsFileReader::appendTipsIn("", tips);
    tips.append("ultima");
    const std::vector<std::string> expected = {"prima", "café", "b", "mezzo", "café", "ultima"};
    ASSERT_EQ(tips.count(), std::int32_t(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(tips.item(std::int32_t(i + 1)), expected[i]) << i + 1;
}

TEST(TipList, manyTexts)
{
    TipList tips;
    for (int i = 0; i < 100000; ++i)
        tips.append(std::to_string(i));
    ASSERT_EQ(tips.count(), 100000);
    EXPECT_EQ(tips.item(1), "0");
    // The texts count from 0 and the items from 1, so item n holds n - 1.
    EXPECT_EQ(tips.item(54321), "54320");
    EXPECT_EQ(tips.item(100000), "99999");
}
