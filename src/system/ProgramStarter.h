// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// Starts another program without waiting for it. The path names the program's file, as a whole:
// it is neither searched for nor split into arguments, and no shell sees it. Throws
// std::system_error when the program cannot be started.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // windowStyle 1: a normal window that takes the focus.
    virtual void start(const std::string &path, int windowStyle) = 0;
};

} // namespace trelvane
