// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace trelvane {

class FileTest;
class ProgramStarter;
class RegistryApi;

// Finds the system information program through the registry and starts it, or says that it is not
// available. Texts are in the system's ANSI code page.
class SysInfoLauncher {
public:
    SysInfoLauncher(RegistryApi &registry, FileTest &files, ProgramStarter &starter,
                    std::function<void()> showUnavailable);

    // Never passes a failure out: every failure ends in showUnavailable.
    void StartSysInfo() noexcept;

    // True when the key was opened and the value read. KeyVal becomes the value's text, the empty
    // text on a miss, and keeps what it held for a type that is not converted. Throws
    // std::invalid_argument for a text that fills the buffer without ending.
    bool GetKeyValue(std::int32_t KeyRoot, const std::string &KeyName, const std::string &SubKeyRef,
                     std::string &KeyVal);

    static const char *const PathKey;
    static const char *const PathValue;
    static const char *const LocationKey;
    static const char *const LocationValue;
    static const char *const ProgramFile;

private:
    RegistryApi &m_registry;
    FileTest &m_files;
    ProgramStarter &m_starter;
    std::function<void()> m_showUnavailable;
};

} // namespace trelvane
