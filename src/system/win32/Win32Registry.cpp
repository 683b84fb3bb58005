// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/win32/Win32Registry.h"

#include <windows.h>

namespace trelvane {

namespace {

// Forwards registry calls to the ANSI functions of Windows, converting between RegistryKey and
// HKEY. Status codes are returned as they come and not thrown, so the caller has to test them. A
// key from openKey serves queryValue until closeKey ends it.
HKEY toHandle(RegistryKey key)
{
    return reinterpret_cast<HKEY>(key);
}

} // namespace

std::int32_t Win32Registry::openKey(std::int32_t root, const std::string &subKey,
                                    std::uint32_t access, RegistryKey &key)
{
    // The predefined handles are 32-bit values, sign-extended on 64-bit Windows.
    const auto rootHandle =
        reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(root)));
    HKEY opened = nullptr;
    const LONG result = RegOpenKeyExA(rootHandle, subKey.c_str(), 0, access, &opened);
    // After a failure key keeps the caller's value, and there is nothing to close.
    if (result == ERROR_SUCCESS)
        key = reinterpret_cast<RegistryKey>(opened);
    return result;
}

std::int32_t Win32Registry::queryValue(RegistryKey key, const std::string &valueName,
                                       std::uint32_t &type, unsigned char *data,
                                       std::uint32_t &size)
{
    // DWORD is unsigned long, a distinct type from std::uint32_t, so locals carry the values in
    // and out.
    DWORD valueType = type;
    DWORD dataSize = size;
    const LONG result =
        RegQueryValueExA(toHandle(key), valueName.c_str(), nullptr, &valueType, data, &dataSize);
    // Copied back on failure too: with ERROR_MORE_DATA, size tells how many bytes the value needs.
    type = valueType;
    size = dataSize;
    return result;
}

void Win32Registry::closeKey(RegistryKey key)
{
    RegCloseKey(toHandle(key));
}

} // namespace trelvane
