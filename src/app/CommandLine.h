// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace trelvane {

// What the program's arguments ask for: `trelvane [--help | --version] [--] [INDIRIZZO]`.
// Plain C++, read before GTK starts, so that --help and --version work without a display.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    // The browser window's start address; empty for none. A relative path to an existing file
    // is made absolute against the current directory; anything else is handed on as written, to
    // be resolved as text typed into the address box.
    std::string address;
    // Usage or version text for stdout, or the error for stderr; UTF-8.
    std::string message;
    int exitCode = 0;

    // argv[0] is the program; an empty currentDirectory stands for the process's own.
    static CommandLine parse(int argc, const char *const argv[],
                             const std::string &currentDirectory = {});
    static CommandLine parse(const std::vector<std::string> &arguments,
                             const std::string &currentDirectory = {});

    static std::string usage();
    static std::string version();
};

} // namespace trelvane
