// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace trelvane {

using RegistryKey = std::uintptr_t;

// Predefined root keys, as signed 32-bit handles.
inline constexpr std::int32_t HKeyClassesRoot = std::int32_t(0x80000000u);
inline constexpr std::int32_t HKeyCurrentUser = std::int32_t(0x80000001u);
inline constexpr std::int32_t HKeyLocalMachine = std::int32_t(0x80000002u);
inline constexpr std::int32_t HKeyUsers = std::int32_t(0x80000003u);
inline constexpr std::int32_t HKeyCurrentConfig = std::int32_t(0x80000005u);

// Access rights.
inline constexpr std::uint32_t KeyRead = 0x20019;
inline constexpr std::uint32_t KeyWow64Bits = 0x300;

// Value types.
inline constexpr std::uint32_t RegSz = 1;
inline constexpr std::uint32_t RegExpandSz = 2;
inline constexpr std::uint32_t RegBinary = 3;
inline constexpr std::uint32_t RegDword = 4;
inline constexpr std::uint32_t RegMultiSz = 7;

// Result codes.
inline constexpr std::int32_t ErrorSuccess = 0;
inline constexpr std::int32_t ErrorFileNotFound = 2;
inline constexpr std::int32_t ErrorAccessDenied = 5;
inline constexpr std::int32_t ErrorInvalidHandle = 6;
inline constexpr std::int32_t ErrorMoreData = 234;

// Read access to the registry, in the shape of its ANSI functions: names and text data are in the
// system's ANSI code page, results are the registry's error codes.
class RegistryApi {
public:
    virtual ~RegistryApi() = default;
    virtual std::int32_t openKey(std::int32_t root, const std::string &subKey, std::uint32_t access,
                                 RegistryKey &key) = 0;
    // size holds the buffer's size and receives the data's; data too long for the buffer gives
    // ErrorMoreData.
    virtual std::int32_t queryValue(RegistryKey key, const std::string &valueName,
                                    std::uint32_t &type, unsigned char *data,
                                    std::uint32_t &size) = 0;
    virtual void closeKey(RegistryKey key) = 0;
};

} // namespace trelvane
