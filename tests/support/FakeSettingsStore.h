// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure/Failure.h"
#include "system/SettingsStore.h"

#include <map>
#include <string>
#include <vector>

// A settings store in memory that records every write.
class FakeSettingsStore : public trelvane::SettingsStore {
public:
    std::map<std::string, std::string> values; // "app/section/key" -> value
    std::vector<std::string> writes;
    bool failReads = false;
    bool failWrites = false;

    static std::string path(const std::string &app, const std::string &section,
                            const std::string &key)
    {
        // The parts are joined without escaping, so app "a/b" with section "c" and app "a" with
        // section "b/c" share one entry: key "k" gives "a/b/c/k" for both.
        return app + '/' + section + '/' + key;
    }
    std::string GetSetting(const std::string &app, const std::string &section,
                           const std::string &key, const std::string &defaultValue) override
    {
        // Tested before the lookup, so a failing read throws even for a key that is absent and
        // would have given the default.
        if (failReads)
            throw trelvane::Failure("read failed");
        const auto found = values.find(path(app, section, key));
        // Only a missing entry gives the default; a stored empty string comes back as it is.
        return found == values.end() ? defaultValue : found->second;
    }
    void SaveSetting(const std::string &app, const std::string &section, const std::string &key,
                     const std::string &value) override
    {
        // Throws before anything is recorded, so a failed save leaves both writes and values as
        // they were.
        if (failWrites)
            throw trelvane::Failure("write failed");
        writes.push_back(value);
        values[path(app, section, key)] = value;
    }
    std::string location(const std::string &app) const override { return "/impostazioni/" + app; }
};
