// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trelvane::test {

// A FIFO where a file is expected, for code that must not wait on one. Opening a FIFO to read
// it waits until a writer comes: a reader stuck there is let go by opening it for writing.
class Fifo {
public:
    explicit Fifo(std::string path)
        : m_path(std::move(path))
    {
        if (mkfifo(m_path.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make the FIFO " + m_path);
    }
    ~Fifo() { release(); }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    const std::string &path() const { return m_path; }

    // Whether it is still a FIFO: nothing has put a file in its place.
    bool stillThere() const
    {
        struct stat info {};
        return lstat(m_path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

    // Runs the work on a thread of its own: true when it ended within the timeout. A reader that
    // waits in the FIFO's open is let go afterwards (it then reads nothing), so the work ends
    // either way.
    template <typename Work>
    bool endsAtOnce(Work work, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::future<void> done = std::async(std::launch::async, std::move(work));
        const bool atOnce = done.wait_for(timeout) == std::future_status::ready;
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            release();
        done.get();
        return atOnce;
    }

private:
    // A writer that comes and goes: a waiting reader's open returns, and its read finds the end.
    void release() const
    {
        const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            close(fd);
    }

    std::string m_path;
};

} // namespace trelvane::test
