/*
 * Random numbers from an engine that repeats its sequence each run until Randomize reseeds it.
 */
#pragma once

#include "RandomNumbers.h"

#include <random>

namespace trelvane {

class ClockSeededRandom : public RandomNumbers {
public:
    void Randomize() override;
    float Rnd() override;

private:
    std::mt19937 m_engine;
};

} // namespace trelvane
