// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysInfoLauncher.h"

#include "RegistryValueText.h"
#include "system/FileTest.h"
#include "system/ProgramStarter.h"
#include "system/RegistryApi.h"

namespace trelvane {

const char *const SysInfoLauncher::PathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const char *const SysInfoLauncher::PathValue = "PATH";
const char *const SysInfoLauncher::LocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const char *const SysInfoLauncher::LocationValue = "MSINFO";
// Appended directly to the directory read from LocationValue, so the leading backslash is the
// separator: "C:\Info" becomes "C:\Info\MSINFO32.EXE".
const char *const SysInfoLauncher::ProgramFile = "\\MSINFO32.EXE";

namespace {
constexpr int NormalFocus = 1;
}

SysInfoLauncher::SysInfoLauncher(RegistryApi &registry, FileTest &files, ProgramStarter &starter,
                                 std::function<void()> showUnavailable)
    : m_registry(registry)
    , m_files(files)
    , m_starter(starter)
    , m_showUnavailable(std::move(showUnavailable))
{
}

// Each return follows a start that came back without throwing; a lookup miss, a file not found or
// an exception from either attempt falls through to the message.
void SysInfoLauncher::StartSysInfo() noexcept
{
    try {
        std::string path;
        if (GetKeyValue(HKeyLocalMachine, PathKey, PathValue, path)) {
            // Used as read: no file test, and a failed start does not fall back to the directory.
            m_starter.start(path, NormalFocus);
            return;
        }
        // The lookup has to come first, since it fills path, which the file test then extends; an
        // empty answer from findFile counts as not found.
        if (GetKeyValue(HKeyLocalMachine, LocationKey, LocationValue, path) &&
            !m_files.findFile(path + ProgramFile).empty()) {
            path += ProgramFile;
            m_starter.start(path, NormalFocus);
            return;
        }
    } catch (...) {
    }
    // Has its own try because an exception leaving this noexcept function would end the process;
    // an empty callback, which throws when called, is swallowed too.
    try {
        m_showUnavailable();
    } catch (...) {
    }
}

bool SysInfoLauncher::GetKeyValue(std::int32_t KeyRoot, const std::string &KeyName,
                                  const std::string &SubKeyRef, std::string &KeyVal)
{
    // Read rights are all it takes; asking for change rights too fails for every user who may only
    // read the key.
    RegistryKey key = 0;
    if (m_registry.openKey(KeyRoot, KeyName, KeyRead, key) != ErrorSuccess) {
        KeyVal.clear();
        return false;
    }
    // Zeroed so that bytes the query leaves unwritten count as the end that convert looks for.
    RegistryValueText::Buffer buffer{};
    std::uint32_t size = std::uint32_t(buffer.size());
    std::uint32_t type = 0;
    if (m_registry.queryValue(key, SubKeyRef, type, buffer.data(), size) != ErrorSuccess) {
        KeyVal.clear();
        m_registry.closeKey(key);
        return false;
    }
    std::optional<std::string> text;
    // convert throws when the buffer holds no zero byte, so the opened key is closed here before
    // the exception goes on.
    try {
        text = RegistryValueText::convert(type, buffer);
    } catch (...) {
        m_registry.closeKey(key);
        throw;
    }
    if (text)
        KeyVal = std::move(*text);
    m_registry.closeKey(key);
    return true;
}

} // namespace trelvane
