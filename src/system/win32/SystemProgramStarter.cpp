// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/SystemProgramStarter.h"

#include <system_error>

#include <windows.h>

namespace trelvane {

void SystemProgramStarter::start(const std::string &path, int windowStyle)
{
    if (path.empty())
        throw std::system_error(ERROR_FILE_NOT_FOUND, std::system_category(),
                                "Impossibile avviare il programma «»");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = WORD(windowStyle);
    PROCESS_INFORMATION process{};
    // The application name is the path as a whole: no search, no splitting at blanks.
    std::string commandLine = "\"" + path + "\"";
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        throw std::system_error(int(GetLastError()), std::system_category(),
                                "Impossibile avviare il programma «" + path + "»");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace trelvane
