// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trelvane {

// Sizes as an Italian reader writes them, the same in every locale: "512 byte", "48 kB",
// "1,5 MB", "2,0 GB" (units of 1000, a comma before the one decimal).
class ByteCount {
public:
    static std::string text(std::uint64_t bytes);
    // "1,5 MB di 3,0 MB", or "1,5 MB" when the whole is not known.
    static std::string progress(std::uint64_t done, std::optional<std::uint64_t> total);
};

} // namespace trelvane
