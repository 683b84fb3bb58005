#pragma once

#include "platform/Failure.h"
#include "platform/SettingsStore.h"

#include <QMap>
#include <QStringList>

// A settings store in memory that records every write.
class FakeSettingsStore : public trelvane::SettingsStore {
public:
    QMap<QString, QString> values; // "app/section/key" -> value
    QStringList writes;
    bool failReads = false;
    bool failWrites = false;

    QString GetSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultValue) override
    {
        if (failReads)
            throw trelvane::Failure("read failed");
        return values.value(app + u'/' + section + u'/' + key, defaultValue);
    }
    void SaveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override
    {
        if (failWrites)
            throw trelvane::Failure("write failed");
        writes.append(value);
        values.insert(app + u'/' + section + u'/' + key, value);
    }
};
