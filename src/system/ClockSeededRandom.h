// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RandomNumbers.h"

#include <cstdint>
#include <random>

namespace trelvane {

class ClockSeededRandom : public RandomNumbers {
public:
    void Randomize() override;
    float Rnd() override { return fromBits(m_engine()); }

    // The number that 32 random bits make: their top 24 bits times 2^-24, so that
    // 0 <= r <= 1 - 2^-24 exactly and never 1. The standard float distributions may round up to 1.
    static float fromBits(std::uint32_t bits) { return float(bits >> 8) * 0x1.0p-24f; }

private:
    std::mt19937 m_engine;
};

} // namespace trelvane
