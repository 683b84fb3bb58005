// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegFileParser.h"
#include "RegistryApi.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace trelvane {

// The registry where the system has none: a registry file, read-only. It is read when first used;
// a file that cannot be read or parsed holds no keys, and onError hears why (UTF-8).
class RegFileRegistry : public RegistryApi {
public:
    RegFileRegistry(std::string path, std::function<void(const std::string &)> onError);

    // $TRELVANE_REGISTRY when set, else the machine-wide /etc/trelvane/registry.reg.
    static std::string defaultPath();

    std::int32_t openKey(std::int32_t root, const std::string &subKey, std::uint32_t access,
                         RegistryKey &key) override;
    std::int32_t queryValue(RegistryKey key, const std::string &valueName, std::uint32_t &type,
                            unsigned char *data, std::uint32_t &size) override;
    void closeKey(RegistryKey key) override;

private:
    const RegFileParser::Keys &keys();

    std::string m_path;
    std::function<void(const std::string &)> m_onError;
    std::optional<RegFileParser::Keys> m_keys;
    std::map<RegistryKey, std::string> m_open;
    RegistryKey m_nextKey = 1;
};

} // namespace trelvane
