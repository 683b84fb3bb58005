// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A value's type and the 1024-byte buffer of a registry query -> its text.
#include "about/RegistryValueText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::uint32_t type;
    std::memcpy(&type, data, 4);
    trelvane::RegistryValueText::Buffer buffer{};
    std::copy_n(data + 4, std::min(size - 4, buffer.size()), buffer.begin());
    try {
        const auto text = trelvane::RegistryValueText::convert(type, buffer);
        if (text && type == 1 && text->find('\0') != std::string::npos)
            __builtin_trap();
        if (text && text->size() >= buffer.size())
            __builtin_trap();
    } catch (const std::invalid_argument &) {
        if (std::find(buffer.begin(), buffer.end(), 0) != buffer.end())
            __builtin_trap();
    }
    return 0;
}
