// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/RegularFile.h"

#include "failure/Failure.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trelvane {

namespace {

const char *kindProblem(mode_t mode)
{
    return S_ISDIR(mode) ? "è una cartella" : "non è un file ordinario";
}

} // namespace

RegularFile::RegularFile(const std::string &path)
{
    const auto refuse = [this](int error) {
        m_missing = error == ENOENT || error == ENOTDIR;
        m_problem = std::strerror(error);
    };
    // A look at the name first spares a device the open, which for some (a tape) does something;
    // but only the open descriptor tells what is read.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        refuse(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_problem = kindProblem(info.st_mode);
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        refuse(errno);
        return;
    }
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        refuse(error);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_problem = kindProblem(info.st_mode);
        ::close(fd);
        return;
    }
    // Reads of an ordinary file wait for the disk as they always do.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_handle = fd;
    m_size = std::uint64_t(info.st_size);
    m_open = true;
}

RegularFile::~RegularFile()
{
    if (m_open)
        ::close(int(m_handle));
}

std::size_t RegularFile::read(char *into, std::size_t count)
{
    while (true) {
        const ssize_t got = ::read(int(m_handle), into, count);
        if (got >= 0)
            return std::size_t(got);
        if (errno != EINTR)
            throw Failure(std::strerror(errno));
    }
}

} // namespace trelvane
