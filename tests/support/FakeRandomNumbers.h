// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/RandomNumbers.h"

#include <deque>

// Random numbers as the test gives them, the last one repeated.
class FakeRandomNumbers : public trelvane::RandomNumbers {
public:
    std::deque<float> values{0.0f};
    int seeded = 0;

    void Randomize() override { ++seeded; }
    float Rnd() override
    {
        const float r = values.front();
        if (values.size() > 1)
            values.pop_front();
        return r;
    }
};
