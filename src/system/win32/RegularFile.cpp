// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/RegularFile.h"

#include "failure/Failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace trelvane {

namespace {

// Opens a path for binary reading through C stdio and accepts ordinary files only. The constructor
// records a refusal as a problem text instead of throwing, while read throws Failure. The stream
// pointer is kept as an integer in m_handle, which means something only once m_open is set; the
// destructor closes it under that same condition.
std::FILE *stream(std::intptr_t handle)
{
    return reinterpret_cast<std::FILE *>(handle);
}

const char *kindProblem(unsigned short mode)
{
    return (mode & _S_IFMT) == _S_IFDIR ? "è una cartella" : "non è un file ordinario";
}

} // namespace

RegularFile::RegularFile(const std::string &path)
{
    const auto refuse = [this](int error) {
        m_missing = error == ENOENT || error == ENOTDIR;
        m_problem = std::strerror(error);
    };
    struct _stat64 info {};
    if (_stat64(path.c_str(), &info) != 0) {
        refuse(errno);
        return;
    }
    // Looked at before opening, so that a folder is reported as one and not by the error that
    // fopen gives for it.
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        m_problem = kindProblem(info.st_mode);
        return;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        refuse(errno);
        return;
    }
    // What was opened, which may not be what the name named when it was looked at.
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        m_problem = kindProblem(info.st_mode);
        std::fclose(file);
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    // info was filled again from the open stream, so this is the size of the file that read will
    // deliver.
    m_size = std::uint64_t(info.st_size);
    m_open = true;
}

RegularFile::~RegularFile()
{
    if (m_open)
        std::fclose(stream(m_handle));
}

std::size_t RegularFile::read(char *into, std::size_t count)
{
    const std::size_t got = std::fread(into, 1, count, stream(m_handle));
    // Bytes obtained before an error are still returned. Zero without the error flag is the end of
    // the file.
    if (got == 0 && std::ferror(stream(m_handle)))
        throw Failure(std::strerror(errno));
    return got;
}

} // namespace trelvane
