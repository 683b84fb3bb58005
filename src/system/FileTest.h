// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// Tests for a file: the found file's name when an ordinary file (no directory, no hidden or system
// file) is at the path, the empty text otherwise. Throws std::system_error for a path that cannot
// be searched.
class FileTest {
public:
    virtual ~FileTest() = default;
    virtual std::string findFile(const std::string &path) = 0;
};

} // namespace trelvane
