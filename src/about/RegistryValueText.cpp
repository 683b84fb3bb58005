// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryValueText.h"

#include "system/RegistryApi.h"

#include <algorithm>
#include <stdexcept>

namespace trelvane {

std::optional<std::string> RegistryValueText::convert(std::uint32_t type, const Buffer &buffer)
{
    const auto zero = std::find(buffer.begin(), buffer.end(), 0);
    if (zero == buffer.end())
        throw std::invalid_argument("Argomento non valido: il valore del registro non termina.");
    switch (type) {
    case RegSz:
        return std::string(buffer.begin(), zero);
    case RegDword: {
        // Least significant byte first; shown as the unsigned number it is.
        const std::uint32_t number = std::uint32_t(buffer[0]) | std::uint32_t(buffer[1]) << 8 |
                                     std::uint32_t(buffer[2]) << 16 |
                                     std::uint32_t(buffer[3]) << 24;
        return std::to_string(number);
    }
    default:
        return std::nullopt;
    }
}

} // namespace trelvane
