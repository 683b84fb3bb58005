#pragma once

#include "RegFileParser.h"
#include "RegistryApi.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace trelvane {

// The registry where the system has none: a registry file, read-only. It is read when first used;
// a file that cannot be read or parsed holds no keys, and onError hears why.
class RegFileRegistry : public RegistryApi {
public:
    RegFileRegistry(QString path, std::function<void(const QString &)> onError);

    // $TRELVANE_REGISTRY when set, else the machine-wide /etc/trelvane/registry.reg.
    static QString defaultPath();

    std::int32_t openKey(std::int32_t root, const std::string &subKey, std::uint32_t access,
                         RegistryKey &key) override;
    std::int32_t queryValue(RegistryKey key, const std::string &valueName, std::uint32_t &type,
                            unsigned char *data, std::uint32_t &size) override;
    void closeKey(RegistryKey key) override;

private:
    const RegFileParser::Keys &keys();

    QString m_path;
    std::function<void(const QString &)> m_onError;
    std::optional<RegFileParser::Keys> m_keys;
    std::map<RegistryKey, QString> m_open;
    RegistryKey m_nextKey = 1;
};

} // namespace trelvane
