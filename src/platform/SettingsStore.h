#pragma once

#include <QString>

namespace trelvane {

// The per-user settings store, addressed by application name, section and key; values are texts.
// Operations that cannot be carried out throw Failure.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString GetSetting(const QString &appName, const QString &section, const QString &key,
                               const QString &defaultValue) = 0;
    virtual void SaveSetting(const QString &appName, const QString &section, const QString &key,
                             const QString &value) = 0;
};

} // namespace trelvane
