// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// Hands a downloaded file to the desktop: the file to its default application, its folder to
// the file manager. Throws Failure when the desktop cannot be asked.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void openFile(const std::string &path) = 0;
    // The folder that holds the file, with the file shown where the file manager can.
    virtual void showInFolder(const std::string &path) = 0;
};

} // namespace trelvane
