// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramStarter.h"

namespace trelvane {

// Starts programs through the operating system, without a shell. On Linux "\" counts as a
// directory separator, as on Windows.
class SystemProgramStarter : public ProgramStarter {
public:
    void start(const std::string &path, int windowStyle) override;
};

} // namespace trelvane
