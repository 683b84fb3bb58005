// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/RegistryApi.h"

namespace trelvane {

// The Windows registry, through advapi32.
class Win32Registry : public RegistryApi {
public:
    std::int32_t openKey(std::int32_t root, const std::string &subKey, std::uint32_t access,
                         RegistryKey &key) override;
    std::int32_t queryValue(RegistryKey key, const std::string &valueName, std::uint32_t &type,
                            unsigned char *data, std::uint32_t &size) override;
    void closeKey(RegistryKey key) override;
};

} // namespace trelvane
