// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/RegistryApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The keys a registry has handed out and not had back: every key opened is closed once, and
// only keys that are open are closed. Checked when it goes, in the test that made it.
class KeyCount {
public:
    KeyCount() = default;
    // Not copyable, since a copy would check the same open keys a second time when it goes.
    KeyCount(const KeyCount &) = delete;
    KeyCount &operator=(const KeyCount &) = delete;
    ~KeyCount()
    {
        EXPECT_EQ(m_open, std::vector<trelvane::RegistryKey>{}) << "keys opened and not closed";
        EXPECT_EQ(m_strayCloses, 0) << "closes of keys that were not open";
    }

    // The list may hold one key several times, and each opening then needs a close of its own.
    void opened(trelvane::RegistryKey key) { m_open.push_back(key); }
    void closed(trelvane::RegistryKey key)
    {
        const auto found = std::find(m_open.begin(), m_open.end(), key);
        if (found == m_open.end())
            ++m_strayCloses;
        else
            m_open.erase(found);
    }
    // Counts every successful opening and does not go down on a close, unlike openNow.
    int opens() const { return m_opens; }
    std::size_t openNow() const { return m_open.size(); }

private:
    // The registries raise m_opens themselves, because opened() only records the key. A successful
    // open has to do both.
    friend class CountingRegistry;
    friend class FakeRegistry;
    std::vector<trelvane::RegistryKey> m_open;
    int m_strayCloses = 0;
    int m_opens = 0;
};

// Another registry, with its keys counted.
class CountingRegistry : public trelvane::RegistryApi {
public:
    // Keeps a reference and does not own the registry, which must outlive this object.
    explicit CountingRegistry(trelvane::RegistryApi &registry)
        : m_registry(registry)
    {
    }

    std::int32_t openKey(std::int32_t root, const std::string &subKey, std::uint32_t access,
                         trelvane::RegistryKey &key) override
    {
        const std::int32_t result = m_registry.openKey(root, subKey, access, key);
        // A failed open hands out no key, so there is nothing to count or to close later.
        if (result == trelvane::ErrorSuccess) {
            ++keys.m_opens;
            keys.opened(key);
        }
        return result;
    }
    std::int32_t queryValue(trelvane::RegistryKey key, const std::string &valueName,
                            std::uint32_t &type, unsigned char *data, std::uint32_t &size) override
    {
        return m_registry.queryValue(key, valueName, type, data, size);
    }
    void closeKey(trelvane::RegistryKey key) override
    {
        // A stray close is counted and still passed on to the registry.
        keys.closed(key);
        m_registry.closeKey(key);
    }

    KeyCount keys;

private:
    trelvane::RegistryApi &m_registry;
};

// A registry in memory: keys under HKEY_LOCAL_MACHINE, each with named values of a type; its
// keys are counted.
class FakeRegistry : public trelvane::RegistryApi {
public:
    struct Value {
        std::uint32_t type;
        std::string data;
    };
    // From key path to value name to value, both matched exactly, including case. Open keys point
    // into this map: adding entries leaves those pointers valid, but erasing an opened key does
    // not.
    std::map<std::string, std::map<std::string, Value>> keys;
    KeyCount count;

    void setText(const std::string &key, const std::string &name, const std::string &text)
    {
        // The closing null is part of the data, so "1.5" is stored as 4 bytes. Setting a name
        // again replaces its value.
        keys[key][name] = {trelvane::RegSz, text + '\0'};
    }

    std::int32_t openKey(std::int32_t root, const std::string &subKey, std::uint32_t,
                         trelvane::RegistryKey &key) override
    {
        const auto found = keys.find(subKey);
        if (root != trelvane::HKeyLocalMachine || found == keys.end())
            return trelvane::ErrorFileNotFound;
        m_open.push_back(&found->second);
        // A handle is the position in m_open plus one: the first is 1, and 0 is never handed out.
        key = m_open.size();
        ++count.m_opens;
        count.opened(key);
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
        // size comes in as the room in the buffer and goes out as the full length, so it is
        // compared before being overwritten. With 4 bytes stored and size 3, the caller gets
        // ErrorMoreData, size 4 and an untouched buffer, and can ask again with enough room.
        const bool fits = length <= size;
        size = std::uint32_t(length);
        if (!fits)
            return trelvane::ErrorMoreData;
        std::memcpy(data, found->second.data.data(), length);
        return trelvane::ErrorSuccess;
    }
    // Changes the count alone. m_open keeps its entry, so the other handles still match their
    // positions and no number is given out twice.
    void closeKey(trelvane::RegistryKey key) override { count.closed(key); }

private:
    std::vector<const std::map<std::string, Value> *> m_open;
};
