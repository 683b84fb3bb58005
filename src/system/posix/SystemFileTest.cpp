// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/SystemFileTest.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <sys/stat.h>

namespace trelvane {

// Looks a path up with stat and gives back its last component when it names a regular file without
// a leading dot, or an empty string otherwise; failures other than absence are thrown.
std::string SystemFileTest::findFile(const std::string &path)
{
    if (path.empty())
        return {};
    std::string file = path;
    std::replace(file.begin(), file.end(), '\\', '/');
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        throw std::system_error(errno, std::generic_category(),
                                "Impossibile cercare il file «" + path + "»");
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the name.
    const std::string name = file.substr(file.find_last_of('/') + 1);
    if (!S_ISREG(info.st_mode) || name.empty() || name.front() == '.')
        return {};
    return name;
}

} // namespace trelvane
