// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/ClockSeededRandom.h"

#include <gtest/gtest.h>

using trelvane::ClockSeededRandom;

TEST(ClockSeededRandom, bitsMakeNumbersBelowOne)
{
    EXPECT_EQ(ClockSeededRandom::fromBits(0), 0.0f);
    // An engine that gives all ones: the largest single-precision number below 1, never 1.
    EXPECT_EQ(ClockSeededRandom::fromBits(0xFFFFFFFFu), 0.99999994f);
    EXPECT_LT(ClockSeededRandom::fromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(ClockSeededRandom::fromBits(0x80000000u), 0.5f);
    // The low eight bits do not count.
    EXPECT_EQ(ClockSeededRandom::fromBits(0xFFu), 0.0f);
}

TEST(ClockSeededRandom, sequenceStaysInRange)
{
    ClockSeededRandom random;
    random.Randomize();
    float smallest = 1, largest = 0;
    for (int i = 0; i < 100000; ++i) {
        const float r = random.Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        smallest = std::min(smallest, r);
        largest = std::max(largest, r);
    }
    EXPECT_LT(smallest, 0.01f);
    EXPECT_GT(largest, 0.99f);
}
