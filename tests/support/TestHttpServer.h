// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoopbackListener.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trelvane::test {

// A web server for tests on 127.0.0.1, on a free port that the system picks. It serves a
// table of pages, each with its status, headers, an optional delay before the answer and an
// optional body fed in pieces; a path not in the table answers 404. It runs on threads of its
// own (one listens, one per connection), so it answers while the test's main loop is busy or
// blocked, and every answer closes its connection. Pages may be added while it runs; the
// destructor stops it at once, also in the middle of a delay.
//
//     TestHttpServer server;
//     server.addPage("/a.html", "<title>A</title>");
//     server.addPage("/slow.html", {.body = "<title>S</title>", .delay = 1500ms});
//     view.load(server.url("/a.html"));        // "http://127.0.0.1:<port>/a.html"
//     box.type(server.typed("/a.html"));       // "127.0.0.1:<port>/a.html"
class TestHttpServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Page {
        std::string body;
        int status = 200;
        // Replaced by a Content-Type header in headers.
        std::string contentType = "text/html; charset=utf-8";
        // Sent as they stand, after the status line and before Content-Length.
        Headers headers{};
        // Before the first byte of the answer.
        std::chrono::milliseconds delay{0};
        // When not zero, the body goes out in pieces of this many bytes with chunkInterval
        // between them (Content-Length still gives the whole size).
        std::size_t chunkSize = 0;
        std::chrono::milliseconds chunkInterval{0};
        // "Transfer-Encoding: chunked" and no Content-Length: the size is not declared. Each
        // piece (or the whole body) is one chunk, and the last, empty one ends the body unless
        // the connection is to close before it, as a server that dies does.
        bool chunked = false;
        bool closeBeforeLastChunk = false;
        // When not empty, the Authorization header a request must carry ("Basic
        // dXRlbnRlOnNlZ3JldG8=" for "utente" and "segreto"); any other request is answered 401 with
        // a Basic challenge.
        std::string authorization{};
    };

    struct Request {
        std::string method;
        std::string target; // as sent: path and query
        std::string path;   // without the query
        Headers headers{};
        // The first header of that name (case-insensitive), or empty.
        std::string header(const std::string &name) const;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    // A page for a path ("/a.html"). A path with a query ("/s?q=1") matches only that query;
    // a path without one matches every query that no entry names.
    void addPage(const std::string &path, Page page);
    void addPage(const std::string &path, const std::string &body,
                 std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // A page, titled "Ferma", whose script never returns once the page has loaded. On its way
    // into the loop it asks for "<path>.in-ciclo" and waits for the answer, taking nothing else
    // meanwhile: once looping(path) holds, whatever the engine asks of the page goes unanswered.
    void addNeverReturningPage(const std::string &path);
    bool looping(const std::string &path) const;

    std::uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string &path) const;
    // The address as a user types it, with no scheme: "127.0.0.1:<port><path>"
    std::string typed(const std::string &path) const;

    // How many requests came for a path (the query is ignored).
    int requests(const std::string &path) const;
    // How many answers for a path the client cut short, closing the connection before their
    // end (the query is ignored).
    int answersCutShort(const std::string &path) const;
    // Every request so far, in the order they were read.
    std::vector<Request> requestLog() const;
    std::optional<Request> lastRequest(const std::string &path) const;

    // A port on 127.0.0.1 where nothing listened a moment ago: connecting is refused.
    static std::uint16_t unusedPort();

private:
    void serve(int socket);
    std::optional<Page> pageFor(const Request &request) const;
    bool pause(std::chrono::milliseconds duration);

    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::map<std::string, Page> m_pages;
    std::vector<Request> m_log;
    std::vector<std::string> m_cutShort;
    // Last: its threads use what comes before.
    std::unique_ptr<LoopbackListener> m_listener;
};

} // namespace trelvane::test
