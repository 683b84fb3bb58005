// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace trelvane::test {

namespace {

// Answers HTTP/1.1 requests on loopback from a table of pages, one request per connection. The
// listener hands each socket to serve, which reads the request head, logs it and copies the
// matching page under m_mutex, then sends with the lock released, so that a slow page holds up no
// other. Waits go through pause, which the destructor cuts short by setting m_stopping before it
// tears the listener down. The test's thread and the connection threads share the pages, the log,
// the list of cut answers and the stop flag, so m_mutex covers them all.
constexpr std::size_t MaxRequestHeader = 64 * 1024;

// One send may take only part of the data, so the loop moves on by what was taken until nothing is
// left. MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
// would end the test process.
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
    case 401:
        return "Unauthorized";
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

// Lines split at the line feed still end in a carriage return, so that is stripped at the end
// along with blanks: " text/html\r" becomes "text/html".
std::string trimmed(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t");
    const auto end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Takes the head without its closing blank line. "GET /s?q=1 HTTP/1.1" gives the method "GET", the
// target "/s?q=1" and the path "/s"; the version is not looked at.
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
    // A missing header and one with an empty value look the same to the caller.
    return {};
}

TestHttpServer::TestHttpServer()
{
    // Connections may call serve as soon as the listener exists, so it is made when the other
    // members are ready.
    m_listener = std::make_unique<LoopbackListener>([this](int socket) { serve(socket); });
    m_port = m_listener->port();
}

TestHttpServer::~TestHttpServer()
{
    {
        // Set under the mutex, so that a thread in pause cannot check the flag, miss the
        // notification and then sleep on. The block ends before the listener goes, because a woken
        // thread needs the mutex to leave its wait.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_listener.reset();
}

void TestHttpServer::addPage(const std::string &path, Page page)
{
    std::lock_guard lock(m_mutex);
    // Replaces an earlier page for the same path; an answer already under way keeps the copy it
    // took.
    m_pages[path] = std::move(page);
}

void TestHttpServer::addPage(const std::string &path, const std::string &body,
                             std::chrono::milliseconds delay)
{
    Page page;
    page.body = body;
    page.delay = delay;
    // The lock is left to the other overload: the mutex is not recursive.
    addPage(path, std::move(page));
}

void TestHttpServer::addNeverReturningPage(const std::string &path)
{
    addPage(path + ".in-ciclo", "");
    // The false in open makes the request synchronous: the script stays inside send until the
    // answer comes and then enters the endless loop, with no return to the page's events between
    // the two.
    addPage(path, "<!DOCTYPE html><title>Ferma</title><script>onload = () => {"
                  " const x = new XMLHttpRequest(); x.open('GET', '" +
                      path + ".in-ciclo', false); x.send(); for (;;) {} };</script>");
}

bool TestHttpServer::looping(const std::string &path) const
{
    // Enough as a sign because serve logs a request before it answers it.
    return requests(path + ".in-ciclo") > 0;
}

std::string TestHttpServer::url(const std::string &path) const
{
    return "http://" + typed(path);
}

std::string TestHttpServer::typed(const std::string &path) const
{
    return "127.0.0.1:" + std::to_string(m_port) + path;
}

int TestHttpServer::answersCutShort(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count(m_cutShort.begin(), m_cutShort.end(), path));
}

int TestHttpServer::requests(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(),
                                          [&](const Request &r) { return r.path == path; }));
}

std::vector<TestHttpServer::Request> TestHttpServer::requestLog() const
{
    // Hands out a copy, since connection threads may append to the log at any time.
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
    return LoopbackListener::unusedPort();
}

// True when the whole time went by, false when the server is stopping. The wait releases the
// mutex, so other connections carry on; the caller must not hold it already.
bool TestHttpServer::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    return !m_stopped.wait_for(lock, duration, [this] { return m_stopping; });
}

// The caller holds m_mutex. The full target is tried before the bare path: with entries "/s" and
// "/s?q=1", "/s?q=2" falls back to the first.
std::optional<TestHttpServer::Page> TestHttpServer::pageFor(const Request &request) const
{
    auto page = m_pages.find(request.target);
    if (page == m_pages.end())
        page = m_pages.find(request.path);
    if (page == m_pages.end())
        return std::nullopt;
    if (!page->second.authorization.empty() &&
        request.header("Authorization") != page->second.authorization) {
        // A fresh page, so the 401 goes out with none of the protected page's delay, headers or
        // pieces.
        Page challenge;
        challenge.status = 401;
        challenge.headers = {{"WWW-Authenticate", "Basic realm=\"Archivio\""}};
        challenge.body = "<!DOCTYPE html><title>Negata</title><p>fuori</p>";
        return challenge;
    }
    return page->second;
}

void TestHttpServer::serve(int fd)
{
    std::string head;
    char buffer[4096];
    // The size is checked before each read, so the head can pass 65536 bytes by at most 4095.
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
        // Logged before any delay, so a test can see the request while its answer is still
        // pending.
        std::lock_guard lock(m_mutex);
        m_log.push_back(*request);
        page = pageFor(*request);
    }
    if (!page) {
        page = Page{};
        page->status = 404;
        page->body = "<!DOCTYPE html><title>404</title><p>Not found</p>";
    }

    // The client closed the connection before the whole answer was out.
    bool cutShort = false;
    // Only a failed send counts as cut short; an answer abandoned because the server stops does
    // not.
    const auto sendPart = [&](int socket, const char *data, std::size_t size) {
        if (sendAll(socket, data, size))
            return true;
        cutShort = true;
        return false;
    };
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
        if (page->chunked)
            answer += "Transfer-Encoding: chunked\r\n";
        else
            answer += "Content-Length: " + std::to_string(page->body.size()) + "\r\n";
        answer += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
        const bool bodyToo = request->method != "HEAD";
        if (page->chunked && bodyToo) {
            // With no chunkSize the whole body is one chunk. An empty body makes the piece 0 too,
            // but then the loop below never runs.
            const std::size_t piece = page->chunkSize ? page->chunkSize : page->body.size();
            bool sent = sendPart(fd, answer.data(), answer.size());
            for (std::size_t at = 0; sent && at < page->body.size(); at += piece) {
                const std::size_t size = std::min(piece, page->body.size() - at);
                char length[32];
                // Chunk lengths are hexadecimal: 300 bytes are announced as "12c". A body of 10
                // bytes in pieces of 4 goes out as 4, 4 and 2, with a pause after the first two
                // only.
                std::snprintf(length, sizeof length, "%zx\r\n", size);
                sent = sendPart(fd, length, std::strlen(length)) &&
                       sendPart(fd, page->body.data() + at, size) && sendPart(fd, "\r\n", 2) &&
                       (at + size == page->body.size() || pause(page->chunkInterval));
            }
            if (sent && !page->closeBeforeLastChunk)
                sendPart(fd, "0\r\n\r\n", 5);
        } else if (page->chunkSize == 0 || !bodyToo) {
            // A HEAD request ends up here whatever the page's chunk settings, and gets the headers
            // alone.
            if (bodyToo)
                answer += page->body;
            sendPart(fd, answer.data(), answer.size());
        } else if (sendPart(fd, answer.data(), answer.size())) {
            for (std::size_t at = 0; at < page->body.size(); at += page->chunkSize) {
                const std::size_t size = std::min(page->chunkSize, page->body.size() - at);
                if (!sendPart(fd, page->body.data() + at, size))
                    break;
                if (at + size < page->body.size() && !pause(page->chunkInterval))
                    break;
            }
        }
    }
    if (cutShort) {
        std::lock_guard lock(m_mutex);
        m_cutShort.push_back(request->path);
    }
    // Ends the sending side only, so the client sees the end of the answer while the loop below
    // discards what it still sends. Closing with unread input could reset the connection and lose
    // the answer's tail.
    shutdown(fd, SHUT_WR);
    // Let the client read the answer before the socket closes.
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

} // namespace trelvane::test
