// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace trelvane::test {

namespace {

int bindLoopback(std::uint16_t &port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the choice back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("bind on 127.0.0.1 failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackListener::LoopbackListener(std::function<void(int socket)> serve)
    : m_serve(std::move(serve))
{
    m_listener = bindLoopback(m_port);
    if (::listen(m_listener, 128) != 0) {
        close(m_listener);
        throw std::runtime_error("listen failed");
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        close(m_listener);
        throw std::runtime_error("pipe failed");
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    // Started last, because the thread polls the listener and the pipe as soon as it runs.
    m_listenThread = std::thread([this] { listen(); });
}

LoopbackListener::~LoopbackListener()
{
    {
        // Setting the flag and shutting down under one lock leaves no gap: a client accepted later
        // finds m_stopping set and is closed at once.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (Connection &connection : m_connections)
            shutdown(connection.socket, SHUT_RDWR);
    }
    const char byte = 0;
    // The byte ends the poll at once instead of after its timeout of up to a second.
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &byte, 1);
    // Once this thread has ended nothing else adds or erases connections, so the loop below needs
    // no lock. Holding it would deadlock, since each connection's thread takes it to set done.
    m_listenThread.join();
    for (Connection &connection : m_connections) {
        connection.thread.join();
        close(connection.socket);
    }
    close(m_listener);
    close(m_wakeRead);
    close(m_wakeWrite);
}

std::uint16_t LoopbackListener::unusedPort()
{
    std::uint16_t port = 0;
    // The socket was bound but never listened, and closing it frees the port, which another
    // process may then take.
    close(bindLoopback(port));
    return port;
}

void LoopbackListener::reapFinished()
{
    std::lock_guard lock(m_mutex);
    for (auto c = m_connections.begin(); c != m_connections.end();) {
        if (c->done) {
            // The join under the lock is short: done is set under the same mutex as the thread's
            // last step, so only its exit remains.
            c->thread.join();
            close(c->socket);
            c = m_connections.erase(c);
        } else {
            ++c;
        }
    }
}

void LoopbackListener::listen()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        // The timeout of 1000 ms lets finished connections be reaped even when no client comes.
        if (poll(fds, 2, 1000) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        reapFinished();
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            close(client);
            return;
        }
        // A list keeps this reference valid while other entries are erased. The lock, held to the
        // end of the iteration, also keeps done from being set before the thread member is
        // assigned.
        Connection &connection = m_connections.emplace_back();
        connection.socket = client;
        connection.thread = std::thread([this, &connection] {
            try {
                // An exception that left the thread's function would end the whole process.
                m_serve(connection.socket);
            } catch (...) {
            }
            std::lock_guard lock(m_mutex);
            connection.done = true;
        });
    }
}

} // namespace trelvane::test
