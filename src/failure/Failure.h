// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace trelvane {

// A platform operation that could not be carried out. Operations report failure by throwing
// one of these; the description is UTF-8 and is meant to be shown to the user.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string &description)
        : std::runtime_error(description)
    {
    }
};

} // namespace trelvane
