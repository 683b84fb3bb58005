/*
 * Answers registry calls from a parsed registry file. openKey() checks the root and the access
 * rights, looks up the folded path and hands out a number for it; queryValue() turns that number
 * back into the path and copies the data out, until closeKey() forgets it. The file is loaded by
 * the first call that needs its keys and is not read again afterwards.
 */
#include "RegFileRegistry.h"

#include "CodePage.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace trelvane {

namespace {

constexpr qint64 LargestFile = 64 * 1024 * 1024;

} // namespace

RegFileRegistry::RegFileRegistry(QString path, std::function<void(const QString &)> onError)
    : m_path(std::move(path))
    , m_onError(std::move(onError))
{
}

QString RegFileRegistry::defaultPath()
{
    const QString chosen = qEnvironmentVariable("TRELVANE_REGISTRY");
    return chosen.isEmpty() ? QStringLiteral("/etc/trelvane/registry.reg") : chosen;
}

const RegFileParser::Keys &RegFileRegistry::keys()
{
    if (m_keys)
        return *m_keys;
    // Set before reading, so a missing or faulty file leaves an empty set, is not tried again and
    // is reported at most once.
    m_keys.emplace();
    const QFileInfo info(m_path);
    if (!info.exists())
        return *m_keys; // no registry file: no keys, and nothing wrong
    QString problem;
    try {
        QFile file(m_path);
        if (info.isDir())
            problem = QStringLiteral("è una cartella");
        else if (info.size() > LargestFile)
            problem = QStringLiteral("è troppo grande");
        else if (!file.open(QIODevice::ReadOnly))
            problem = file.errorString();
        else
            *m_keys = RegFileParser::parse(file.readAll());
    } catch (const std::exception &e) {
        problem = QString::fromUtf8(e.what());
    }
    if (!problem.isEmpty() && m_onError)
        m_onError(
            QStringLiteral("Il file del registro %1 non è utilizzabile: %2.").arg(m_path, problem));
    return *m_keys;
}

// The access bits are only checked, so the Wow64 bits are accepted but select no separate view.
std::int32_t RegFileRegistry::openKey(std::int32_t root, const std::string &subKey,
                                      std::uint32_t access, RegistryKey &key)
{
    const QString rootName = RegFileParser::rootName(root);
    if (rootName.isEmpty())
        return ErrorInvalidHandle;
    // The file is read-only: asking for more than read rights is refused, as for a user who may
    // only read the key.
    if (access & ~(KeyRead | KeyWow64Bits))
        return ErrorAccessDenied;
    QString path = rootName;
    QString below = CodePage::toText(subKey);
    while (below.endsWith(u'\\'))
        below.chop(1);
    // An empty subkey opens the root itself, which is found only if the file has a key at or below
    // it.
    if (!below.isEmpty())
        path += u'\\' + below;
    path = RegFileParser::fold(path);
    if (!keys().contains(path))
        return ErrorFileNotFound;
    // Numbers count up instead of reusing closed ones, so a stale handle does not quickly come to
    // mean another key.
    key = m_nextKey++;
    m_open.emplace(key, path);
    return ErrorSuccess;
}

std::int32_t RegFileRegistry::queryValue(RegistryKey key, const std::string &valueName,
                                         std::uint32_t &type, unsigned char *data,
                                         std::uint32_t &size)
{
    const auto open = m_open.find(key);
    if (open == m_open.end())
        return ErrorInvalidHandle;
    // value() returns a copy; this reference keeps it alive for the iterator taken from it.
    const RegFileParser::Values &values = keys().value(open->second);
    const auto value = values.constFind(RegFileParser::fold(CodePage::toText(valueName)));
    if (value == values.cend())
        return ErrorFileNotFound;
    type = value->type;
    const auto needed = std::uint32_t(value->data.size());
    // Type and size are set even when the buffer is too short: 5 bytes of data and room for 4 give
    // ErrorMoreData and size 5, with the buffer untouched. A null buffer just asks for the size
    // and succeeds.
    if (data && size < needed) {
        size = needed;
        return ErrorMoreData;
    }
    if (data && needed)
        std::memcpy(data, value->data.constData(), needed);
    size = needed;
    return ErrorSuccess;
}

void RegFileRegistry::closeKey(RegistryKey key)
{
    // An unknown or already closed key is ignored.
    m_open.erase(key);
}

} // namespace trelvane
