// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace trelvane {

// The forms runtime's random numbers.
class RandomNumbers {
public:
    virtual ~RandomNumbers() = default;
    // Seeds the sequence from the system clock.
    virtual void Randomize() = 0;
    // The next number r of the sequence, single precision, 0 <= r < 1.
    virtual float Rnd() = 0;
};

} // namespace trelvane
