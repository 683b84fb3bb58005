// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/SystemProgramStarter.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvane {

namespace {

[[noreturn]] void fail(int error, const std::string &path)
{
    throw std::system_error(error, std::generic_category(),
                            "Impossibile avviare il programma «" + path + "»");
}

} // namespace

void SystemProgramStarter::start(const std::string &path, int /*windowStyle*/)
{
    if (path.empty())
        fail(ENOENT, path);
    std::string file = path;
    std::replace(file.begin(), file.end(), '\\', '/');
    // The same file, but no interpreter that the file names can take its name for options.
    if (file.front() == '-')
        file.insert(0, "./");
    char *const argv[] = {file.data(), nullptr};

    // The grandchild runs the program; the child exits at once, so nothing is left to wait for.
    // A failed exec reports its error through the pipe, which a successful one closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        fail(errno, path);
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        fail(error, path);
    }
    if (child == 0) {
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execv(file.c_str(), argv);
            const int error = errno;
            [[maybe_unused]] const auto written = write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] const auto written = write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == sizeof error)
        fail(error, path);
}

} // namespace trelvane
