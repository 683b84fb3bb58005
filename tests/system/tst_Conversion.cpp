// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure/Failure.h"
#include "system/Conversion.h"

#include <gtest/gtest.h>

using trelvane::Failure;
using trelvane::toLong;

// Fixes which texts toLong reads as a 32-bit number and how it rounds them: blanks around the
// number, a sign, a fraction and an exponent are accepted, and a half goes to the even neighbour.
// Texts of another shape, or out of range, end in a Failure and give no number.
TEST(Conversion, numbersAsTheFormsRuntimeReadsThem)
{
    const struct {
        const char *text;
        std::int32_t number;
    } cases[] = {
        {"1", 1},
        {"0", 0},
        {"-1", -1},
        {"+7", 7},
        {"  12  ", 12},
        {"\t3\n", 3},
        {"2.5", 2},   // half to even
        {"3.5", 4},   // half to even
        {"-2.5", -2}, // half to even
        {"2.6", 3},
        {".5", 0},
        {"1e3", 1000},
        {"0002", 2},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483647.4", 2147483647},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toLong(c.text), c.number) << '"' << c.text << '"';
}

TEST(Conversion, textsThatAreNoNumberFail)
{
    for (const char *text :
         {"", "   ", "abc", "1a", "1 2", "--1", "+-1", "0x10", "&h10", "inf", "nan", "1,5", "."})
        EXPECT_THROW(toLong(text), Failure) << '"' << text << '"';
}

TEST(Conversion, numbersOutOfRangeFail)
{
    // The range counts after rounding: 2147483647.4 goes down to the largest number and passes,
    // while 2147483647.5 goes to the even 2147483648 and fails.
    for (const char *text : {"2147483648", "-2147483649", "2147483647.5", "1e10", "1e400"})
        EXPECT_THROW(toLong(text), Failure) << '"' << text << '"';
}
