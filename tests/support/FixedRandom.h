#pragma once

#include "platform/RandomNumbers.h"

#include <QList>

// Random numbers as the test gives them, the last one repeated.
class FixedRandom : public trelvane::RandomNumbers {
public:
    QList<float> values{0.0f};
    int seeded = 0;

    void Randomize() override { ++seeded; }
    float Rnd() override { return values.size() > 1 ? values.takeFirst() : values.first(); }
};
