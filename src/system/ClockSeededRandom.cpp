// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClockSeededRandom.h"

#include <chrono>

namespace trelvane {

// Reseeds the engine that Rnd() draws from with both 32-bit halves of the clock's nanosecond
// count, since a seed_seq keeps only 32 bits per element.
void ClockSeededRandom::Randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    std::seed_seq seed{std::uint32_t(nanoseconds), std::uint32_t(std::uint64_t(nanoseconds) >> 32)};
    m_engine.seed(seed);
}

} // namespace trelvane
