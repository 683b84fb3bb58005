// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace trelvane::test {

// A socket listening on 127.0.0.1, on a free port that the system picks, for the test servers:
// a thread of its own accepts connections and gives each one a thread that runs serve with the
// connection's socket, closed once serve has returned (or thrown: the client then sees the
// connection closed). The destructor stops at once: it shuts every open connection down, so
// that what serve reads or writes fails, and waits for the threads.
class LoopbackListener {
public:
    explicit LoopbackListener(std::function<void(int socket)> serve);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    std::uint16_t port() const { return m_port; }

    // A port on 127.0.0.1 where nothing listened a moment ago: connecting is refused.
    static std::uint16_t unusedPort();

private:
    struct Connection {
        int socket = -1;
        std::thread thread;
        bool done = false;
    };

    void listen();
    void reapFinished();

    std::function<void(int)> m_serve;
    int m_listener = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::list<Connection> m_connections;
    std::thread m_listenThread;
};

} // namespace trelvane::test
