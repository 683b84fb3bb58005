// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// The application's metadata, as the forms runtime offers it. Texts are UTF-8.
struct AppInfo {
    std::string Title;
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    // The executable's file name without directory and extension.
    std::string EXEName;
    // The directory that holds the executable.
    std::string Path;

    // The running program: its name and folder from the executable's real path, so that a link
    // to it elsewhere still finds the files beside it.
    static AppInfo current();
};

} // namespace trelvane
