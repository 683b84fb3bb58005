// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/SystemFileTest.h"

#include <system_error>

#include <windows.h>

namespace trelvane {

// Resolves a path, whose last component may hold wildcards, through the Win32 find functions.
// Gives back the name of the first match that is not a directory, hidden or system, or an empty
// string when there is none.
std::string SystemFileTest::findFile(const std::string &path)
{
    if (path.empty())
        return {};
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_NO_MORE_FILES)
            return {};
        throw std::system_error(int(error), std::system_category(),
                                "Impossibile cercare il file «" + path + "»");
    }
    constexpr DWORD NotOrdinary =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::string name;
    // An excluded match does not end the search: if a pattern matches a hidden a.txt and then an
    // ordinary b.txt, the result is b.txt.
    do {
        if (!(found.dwFileAttributes & NotOrdinary)) {
            name = found.cFileName;
            break;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return name;
}

} // namespace trelvane
