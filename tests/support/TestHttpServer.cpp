#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace trelvane::test {

namespace {

constexpr std::size_t MaxRequestHeader = 64 * 1024;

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

bool sendAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::string reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::string trimmed(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t");
    const auto end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

std::optional<TestHttpServer::Request> parseRequest(const std::string &head)
{
    std::istringstream lines(head);
    std::string line;
    if (!std::getline(lines, line))
        return std::nullopt;
    TestHttpServer::Request request;
    std::istringstream first(line);
    first >> request.method >> request.target;
    if (request.method.empty() || request.target.empty())
        return std::nullopt;
    request.path = request.target.substr(0, request.target.find('?'));
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        request.headers.emplace_back(trimmed(line.substr(0, colon)),
                                     trimmed(line.substr(colon + 1)));
    }
    return request;
}

} // namespace

std::string TestHttpServer::Request::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

TestHttpServer::TestHttpServer()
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
    m_listenThread = std::thread([this] { listen(); });
}

TestHttpServer::~TestHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (Connection &connection : m_connections)
            shutdown(connection.socket, SHUT_RDWR);
    }
    m_stopped.notify_all();
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &byte, 1);
    m_listenThread.join();
    for (Connection &connection : m_connections) {
        connection.thread.join();
        close(connection.socket);
    }
    close(m_listener);
    close(m_wakeRead);
    close(m_wakeWrite);
}

void TestHttpServer::addPage(const std::string &path, Page page)
{
    std::lock_guard lock(m_mutex);
    m_pages[path] = std::move(page);
}

void TestHttpServer::addPage(const std::string &path, const std::string &body,
                             std::chrono::milliseconds delay)
{
    Page page;
    page.body = body;
    page.delay = delay;
    addPage(path, std::move(page));
}

std::string TestHttpServer::url(const std::string &path) const
{
    return "http://" + typed(path);
}

std::string TestHttpServer::typed(const std::string &path) const
{
    return "127.0.0.1:" + std::to_string(m_port) + path;
}

int TestHttpServer::requests(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(),
                                          [&](const Request &r) { return r.path == path; }));
}

std::vector<TestHttpServer::Request> TestHttpServer::requestLog() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::optional<TestHttpServer::Request> TestHttpServer::lastRequest(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    for (auto r = m_log.rbegin(); r != m_log.rend(); ++r) {
        if (r->path == path)
            return *r;
    }
    return std::nullopt;
}

std::uint16_t TestHttpServer::unusedPort()
{
    std::uint16_t port = 0;
    close(bindLoopback(port));
    return port;
}

void TestHttpServer::reapFinished()
{
    std::lock_guard lock(m_mutex);
    for (auto c = m_connections.begin(); c != m_connections.end();) {
        if (c->done) {
            c->thread.join();
            close(c->socket);
            c = m_connections.erase(c);
        } else {
            ++c;
        }
    }
}

void TestHttpServer::listen()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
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
        Connection &connection = m_connections.emplace_back();
        connection.socket = client;
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

bool TestHttpServer::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    return !m_stopped.wait_for(lock, duration, [this] { return m_stopping; });
}

std::optional<TestHttpServer::Page> TestHttpServer::pageFor(const Request &request) const
{
    auto page = m_pages.find(request.target);
    if (page == m_pages.end())
        page = m_pages.find(request.path);
    if (page == m_pages.end())
        return std::nullopt;
    return page->second;
}

void TestHttpServer::serve(Connection &connection)
{
    const int fd = connection.socket;
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < MaxRequestHeader) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    std::optional<Request> request;
    if (head.find("\r\n\r\n") != std::string::npos)
        request = parseRequest(head.substr(0, head.find("\r\n\r\n")));

    std::optional<Page> page;
    if (request) {
        std::lock_guard lock(m_mutex);
        m_log.push_back(*request);
        page = pageFor(*request);
    }
    if (!page) {
        page = Page{};
        page->status = 404;
        page->body = "<!DOCTYPE html><title>404</title><p>Not found</p>";
    }

    if (request && (page->delay.count() == 0 || pause(page->delay))) {
        std::string answer =
            "HTTP/1.1 " + std::to_string(page->status) + " " + reasonFor(page->status) + "\r\n";
        bool hasType = false;
        for (const auto &[name, value] : page->headers) {
            hasType = hasType || strcasecmp(name.c_str(), "Content-Type") == 0;
            answer += name + ": " + value + "\r\n";
        }
        if (!hasType)
            answer += "Content-Type: " + page->contentType + "\r\n";
        answer += "Content-Length: " + std::to_string(page->body.size()) +
                  "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
        const bool bodyToo = request->method != "HEAD";
        if (page->chunkSize == 0 || !bodyToo) {
            if (bodyToo)
                answer += page->body;
            sendAll(fd, answer.data(), answer.size());
        } else if (sendAll(fd, answer.data(), answer.size())) {
            for (std::size_t at = 0; at < page->body.size(); at += page->chunkSize) {
                const std::size_t size = std::min(page->chunkSize, page->body.size() - at);
                if (!sendAll(fd, page->body.data() + at, size))
                    break;
                if (at + size < page->body.size() && !pause(page->chunkInterval))
                    break;
            }
        }
    }
    shutdown(fd, SHUT_WR);
    // Let the client read the answer before the socket closes.
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    std::lock_guard lock(m_mutex);
    connection.done = true;
}

} // namespace trelvane::test
