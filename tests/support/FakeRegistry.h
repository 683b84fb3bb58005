#pragma once

#include "system/RegistryApi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A registry in memory: keys under HKEY_LOCAL_MACHINE, each with named values of a type.
class FakeRegistry : public trelvane::RegistryApi {
public:
    struct Value {
        std::uint32_t type;
        std::string data;
    };
    std::map<std::string, std::map<std::string, Value>> keys;

    void setText(const std::string &key, const std::string &name, const std::string &text)
    {
        keys[key][name] = {trelvane::RegSz, text + '\0'};
    }

    std::int32_t openKey(std::int32_t root, const std::string &subKey, std::uint32_t,
                         trelvane::RegistryKey &key) override
    {
        const auto found = keys.find(subKey);
        if (root != trelvane::HKeyLocalMachine || found == keys.end())
            return trelvane::ErrorFileNotFound;
        m_open.push_back(&found->second);
        key = m_open.size();
        return trelvane::ErrorSuccess;
    }
    std::int32_t queryValue(trelvane::RegistryKey key, const std::string &valueName,
                            std::uint32_t &type, unsigned char *data, std::uint32_t &size) override
    {
        if (key == 0 || key > m_open.size())
            return trelvane::ErrorInvalidHandle;
        const auto &values = *m_open[key - 1];
        const auto found = values.find(valueName);
        if (found == values.end())
            return trelvane::ErrorFileNotFound;
        type = found->second.type;
        const std::size_t length = found->second.data.size();
        const bool fits = length <= size;
        size = std::uint32_t(length);
        if (!fits)
            return trelvane::ErrorMoreData;
        std::memcpy(data, found->second.data.data(), length);
        return trelvane::ErrorSuccess;
    }
    void closeKey(trelvane::RegistryKey) override {}

private:
    std::vector<const std::map<std::string, Value> *> m_open;
};
