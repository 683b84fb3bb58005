// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/FileTest.h"

#include <filesystem>
#include <string>

// Finds ordinary files on the real file system, as the system's file test does.
class FakeFileTest : public trelvane::FileTest {
public:
    std::string findFile(const std::string &path) override
    {
        std::error_code error;
        const std::filesystem::path p(path);
        if (!std::filesystem::is_regular_file(p, error))
            return {};
        return p.filename().string();
    }
};
