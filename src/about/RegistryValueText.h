// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace trelvane {

// What a registry value read into a 1024-byte buffer says as text.
class RegistryValueText {
public:
    using Buffer = std::array<unsigned char, 1024>;

    // The buffer's text up to its first zero byte, for a text (type 1); the number in decimal for a
    // 32-bit number (type 4); nothing for any other type. A buffer without a zero byte is refused
    // with std::invalid_argument, whatever the type.
    static std::optional<std::string> convert(std::uint32_t type, const Buffer &buffer);
};

} // namespace trelvane
