// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace trelvane {

// Converts a text to a signed 32-bit integer as the forms runtime does: blanks around the number
// are allowed, a fraction is rounded half to even. Throws Failure for a text that is no number
// and for one out of range.
std::int32_t toLong(const std::string &text);

} // namespace trelvane
