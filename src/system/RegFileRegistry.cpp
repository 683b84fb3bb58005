// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegFileRegistry.h"

#include "CodePage.h"
#include "RegularFile.h"

#include <cstdlib>
#include <cstring>

namespace trelvane {

namespace {

constexpr std::size_t LargestFile = 64 * 1024 * 1024;
constexpr std::int32_t ErrorBadPathname = 161;

} // namespace

RegFileRegistry::RegFileRegistry(std::string path, std::function<void(const std::string &)> onError)
    : m_path(std::move(path))
    , m_onError(std::move(onError))
{
}

std::string RegFileRegistry::defaultPath()
{
    const char *chosen = std::getenv("TRELVANE_REGISTRY");
    return chosen && *chosen ? chosen : "/etc/trelvane/registry.reg";
}

const RegFileParser::Keys &RegFileRegistry::keys()
{
    if (m_keys)
        return *m_keys;
    m_keys.emplace();
    std::string problem;
    try {
        RegularFile file(m_path);
        if (file.missing())
            return *m_keys; // no registry file: no keys, and nothing wrong
        if (file.open())
            *m_keys = RegFileParser::parse(file.readAll(LargestFile));
        else
            problem = file.problem();
    } catch (const std::exception &e) {
        problem = e.what();
    }
    if (!problem.empty() && m_onError)
        m_onError("Il file del registro «" + m_path + "» non è utilizzabile: " + problem + ".");
    return *m_keys;
}

std::int32_t RegFileRegistry::openKey(std::int32_t root, const std::string &subKey,
                                      std::uint32_t access, RegistryKey &key)
{
    const std::string rootName = RegFileParser::rootName(root);
    if (rootName.empty())
        return ErrorInvalidHandle;
    // The file is read-only: asking for more than read rights is refused, as for a user who may
    // only read the key.
    if (access & ~(KeyRead | KeyWow64Bits))
        return ErrorAccessDenied;
    // As in the registry: a path may not start with a separator, and separators in a row or at
    // the end count as one or none.
    if (subKey.starts_with('\\'))
        return ErrorBadPathname;
    std::string path = rootName;
    if (!subKey.empty())
        path += '\\' + CodePage::toText(subKey);
    path = RegFileParser::fold(RegFileParser::normalizedPath(path));
    if (!keys().contains(path))
        return ErrorFileNotFound;
    key = m_nextKey++;
    m_open.emplace(key, std::move(path));
    return ErrorSuccess;
}

std::int32_t RegFileRegistry::queryValue(RegistryKey key, const std::string &valueName,
                                         std::uint32_t &type, unsigned char *data,
                                         std::uint32_t &size)
{
    const auto open = m_open.find(key);
    if (open == m_open.end())
        return ErrorInvalidHandle;
    const std::optional<RegFileParser::Value> value =
        keys().value(open->second, RegFileParser::fold(CodePage::toText(valueName)));
    if (!value)
        return ErrorFileNotFound;
    type = value->type;
    const auto needed = std::uint32_t(value->data.size());
    if (data && size < needed) {
        size = needed;
        return ErrorMoreData;
    }
    if (data && needed)
        std::memcpy(data, value->data.data(), needed);
    size = needed;
    return ErrorSuccess;
}

void RegFileRegistry::closeKey(RegistryKey key)
{
    m_open.erase(key);
}

} // namespace trelvane
