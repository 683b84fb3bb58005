#include "ClockSeededRandom.h"

#include <chrono>

namespace trelvane {

void ClockSeededRandom::Randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    m_engine.seed(std::mt19937::result_type(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

float ClockSeededRandom::Rnd()
{
    // The top 24 bits make a float exactly: 0 <= r <= 1 - 2^-24, never 1. The standard float
    // distributions may round up to 1.
    return float(m_engine() >> 8) * 0x1.0p-24f;
}

} // namespace trelvane
