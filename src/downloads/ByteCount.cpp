// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteCount.h"

namespace trelvane {

namespace {

// Tenths as "12,3", with the comma whatever the locale says.
std::string tenths(std::uint64_t value)
{
    return std::to_string(value / 10) + "," + std::to_string(value % 10);
}

} // namespace

std::string ByteCount::text(std::uint64_t bytes)
{
    constexpr std::uint64_t kilo = 1000;
    constexpr std::uint64_t mega = kilo * kilo;
    constexpr std::uint64_t giga = mega * kilo;
    if (bytes < kilo)
        return std::to_string(bytes) + " byte";
    // Rounded, so 999 500 bytes is "1,0 MB" rather than "1000 kB".
    if (bytes < mega - kilo / 2)
        return std::to_string((bytes + kilo / 2) / kilo) + " kB";
    const std::uint64_t megaTenths = (bytes + mega / 20) / (mega / 10);
    if (megaTenths < 10000)
        return tenths(megaTenths) + " MB";
    return tenths((bytes + giga / 20) / (giga / 10)) + " GB";
}

std::string ByteCount::progress(std::uint64_t done, std::optional<std::uint64_t> total)
{
    if (!total)
        return text(done);
    return text(done) + " di " + text(*total);
}

} // namespace trelvane
