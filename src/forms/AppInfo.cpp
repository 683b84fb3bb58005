// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppInfo.h"

#include <filesystem>
#include <system_error>

namespace trelvane {

// Fills in the metadata from the version macros and the resolved /proc/self/exe link. If the link
// cannot be resolved, nothing is thrown for it, and EXEName and Path stay empty.
AppInfo AppInfo::current()
{
    AppInfo info;
    info.Title = "Trelvane";
    info.Major = TRELVANE_VERSION_MAJOR;
    info.Minor = TRELVANE_VERSION_MINOR;
    info.Revision = TRELVANE_VERSION_PATCH;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
    if (!error) {
        info.EXEName = executable.stem().string();
        info.Path = executable.parent_path().string();
    }
    return info;
}

} // namespace trelvane
