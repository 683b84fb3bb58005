#pragma once

#include "SettingsStore.h"

namespace trelvane {

// The store in QSettings' native format for the current user: on Linux the file
// ~/.config/<application>/<application>.conf.
class QtSettingsStore : public SettingsStore {
public:
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) override;
    void SaveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override;
};

} // namespace trelvane
