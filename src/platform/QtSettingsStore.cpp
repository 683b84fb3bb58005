/*
 * Reads and writes single settings through QSettings. Both operations open the store anew and give
 * up with a Failure if it cannot be read, so nothing is cached here between calls.
 */
#include "QtSettingsStore.h"

#include "Failure.h"

#include <QSettings>

#include <memory>

namespace trelvane {

namespace {

std::unique_ptr<QSettings> open(const QString &appName)
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                appName, appName);
    // A file that cannot be read or parsed must not be written over: what it holds would be lost.
    switch (settings->status()) {
    case QSettings::NoError:
        return settings;
    case QSettings::AccessError:
        throw Failure("Impossibile accedere alle impostazioni in " +
                      settings->fileName().toStdString() + ".");
    case QSettings::FormatError:
        throw Failure("Il file delle impostazioni " + settings->fileName().toStdString() +
                      " non è valido.");
    }
    return settings;
}

// Section "Window" and key "Left" give "Window/Left", which QSettings treats as a key in a group.
QString path(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

} // namespace

QString QtSettingsStore::GetSetting(const QString &appName, const QString &section,
                                    const QString &key, const QString &defaultValue)
{
    const auto settings = open(appName);
    const QVariant value = settings->value(path(section, key));
    // Only a missing key gives the default; a stored empty text is returned as it is.
    if (!value.isValid())
        return defaultValue;
    // In an INI file an unquoted value with commas reads back as a list, and toString() on a list
    // of several items gives an empty text. Joining turns a, b back into "a, b".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

void QtSettingsStore::SaveSetting(const QString &appName, const QString &section,
                                  const QString &key, const QString &value)
{
    const auto settings = open(appName);
    settings->setValue(path(section, key), value);
    // setValue() does not write at once. Without sync() a failed write would not show in the
    // status checked next.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw Failure("Impossibile salvare le impostazioni in " +
                      settings->fileName().toStdString() + ".");
}

} // namespace trelvane
