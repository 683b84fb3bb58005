// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/SettingsStore.h"

#include <string>

namespace trelvane {

// The store as a GLib key file for the current user: <config>/<application>/<application>.conf,
// one group per section, where <config> is $XDG_CONFIG_HOME or ~/.config. A file that exists but
// cannot be read or parsed is never written over: what it holds would be lost.
class KeyFileSettingsStore : public SettingsStore {
public:
    // An empty configDir stands for the user's configuration directory.
    explicit KeyFileSettingsStore(std::string configDir = {});

    std::string GetSetting(const std::string &appName, const std::string &section,
                           const std::string &key, const std::string &defaultValue) override;
    void SaveSetting(const std::string &appName, const std::string &section, const std::string &key,
                     const std::string &value) override;
    std::string location(const std::string &appName) const override;

    // Where the settings of an application are kept.
    std::string fileFor(const std::string &appName) const;

private:
    std::string m_configDir;
};

} // namespace trelvane
