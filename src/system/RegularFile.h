// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace trelvane {

// An ordinary file opened for reading. Whatever the path names, opening it does not wait: a FIFO
// without a writer or a device would hold the program for good in the open or in the first read.
// Such a file is refused before a byte is read, and the check is made on what was opened, not
// on what the name named a moment before.
class RegularFile {
public:
    // Opens the file; open() tells whether that worked, and problem() why not.
    explicit RegularFile(const std::string &path);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool open() const { return m_open; }
    // Nothing by that name, or a folder on the way that is no folder.
    bool missing() const { return m_missing; }
    // Why the file could not be opened, in Italian: "è una cartella", "non è un file ordinario"
    // or the system's words.
    const std::string &problem() const { return m_problem; }
    // The size when it was opened.
    std::uint64_t size() const { return m_size; }

    // Reads at most count bytes, 0 at the end of the file. Throws Failure with the system's words.
    std::size_t read(char *into, std::size_t count);
    // The rest of the file; throws Failure ("è troppo grande") for more than largest bytes, and
    // before reading them when the file says so.
    std::string readAll(std::size_t largest);

private:
    bool m_open = false;
    bool m_missing = false;
    std::string m_problem;
    std::uint64_t m_size = 0;
    // A descriptor on POSIX, a FILE * on Windows.
    std::intptr_t m_handle = -1;
};

} // namespace trelvane
