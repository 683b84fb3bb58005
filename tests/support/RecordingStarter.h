// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/ProgramStarter.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Records every program it is asked to start, and fails as a real start would for a path that
// names no file.
class RecordingStarter : public trelvane::ProgramStarter {
public:
    std::vector<std::string> started;
    std::vector<std::string> asked;

    void start(const std::string &path, int windowStyle) override
    {
        asked.push_back(path);
        std::error_code error;
        if (windowStyle != 1 || path.empty() || !std::filesystem::is_regular_file(path, error))
            throw std::system_error(ENOENT, std::generic_category(), path);
        started.push_back(path);
    }
};
