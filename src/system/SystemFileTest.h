// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileTest.h"

namespace trelvane {

// The operating system's file search. On Linux "\" counts as a directory separator, as on
// Windows, and a hidden file is a dot-file.
class SystemFileTest : public FileTest {
public:
    std::string findFile(const std::string &path) override;
};

} // namespace trelvane
