// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// The per-user settings store, addressed by application name, section and key; values are
// UTF-8 texts. Operations that cannot be carried out throw Failure.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string GetSetting(const std::string &appName, const std::string &section,
                                   const std::string &key, const std::string &defaultValue) = 0;
    virtual void SaveSetting(const std::string &appName, const std::string &section,
                             const std::string &key, const std::string &value) = 0;
    // Where the settings of an application are kept, as a person would look for them (a file's
    // path).
    virtual std::string location(const std::string &appName) const = 0;
};

} // namespace trelvane
