// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileOpener.h"

#include <memory>

namespace trelvane {

class FailureReporter;

// Opens through GIO's default applications, never through a shell. The folder goes to the
// file manager over D-Bus (org.freedesktop.FileManager1.ShowItems, which selects the file)
// when a session bus is there, and otherwise, or when no file manager answers, to the
// default application for folders.
class GioFileOpener : public FileOpener {
public:
    // Failures found after the call has returned (the file manager's answer) go to the reporter.
    explicit GioFileOpener(FailureReporter &reporter);
    ~GioFileOpener() override;

    void openFile(const std::string &path) override;
    void showInFolder(const std::string &path) override;

    // Launches the default application for the address of a file or a folder; throws Failure
    // when there is none, saying so plainly.
    enum class What { File, Folder };
    static void launchDefault(const std::string &uri, What what);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace trelvane
