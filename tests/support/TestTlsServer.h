// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoopbackListener.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trelvane::test {

// An HTTPS server for tests on 127.0.0.1, on a free port that the system picks, with a
// self-signed certificate that it makes when it starts. The certificate names 127.0.0.1 (so a
// client that checks it finds only that no known authority issued it) or another host name (so
// it is not valid for 127.0.0.1 either), and may have expired. It serves a table of pages over
// HTTP/1.1, one answer per connection; a path not in the table answers 404. Like
// TestHttpServer it runs on threads of its own, and the destructor stops it at once.
//
//     TestTlsServer server({.name = "example.org"});
//     server.addPage("/a.html", "<title>A</title>");
//     view.load(server.url("/a.html"));   // "https://127.0.0.1:<port>/a.html"
class TestTlsServer {
public:
    struct Options {
        // What the certificate is issued for: an IP address goes in as one, anything else as
        // a DNS name. Either way it is also the subject's common name.
        std::string name = "127.0.0.1";
        // Valid from two days ago until yesterday, instead of from an hour ago for a day.
        bool expired = false;
    };

    struct Page {
        std::string body;
        int status = 200;
        std::string contentType = "text/html; charset=utf-8";
    };

    TestTlsServer()
        : TestTlsServer(Options{})
    {
    }
    explicit TestTlsServer(const Options &options);
    ~TestTlsServer();
    TestTlsServer(const TestTlsServer &) = delete;
    TestTlsServer &operator=(const TestTlsServer &) = delete;

    void addPage(const std::string &path, Page page);
    void addPage(const std::string &path, const std::string &body);

    std::uint16_t port() const { return m_port; }
    // "https://127.0.0.1:<port><path>"
    std::string url(const std::string &path) const;
    // The server's certificate, PEM encoded.
    const std::string &certificatePem() const { return m_certificatePem; }

    // Requests read for a path (the query is ignored), that is, over a finished handshake.
    int requests(const std::string &path) const;
    // Handshakes begun, whether the client went on or gave up.
    int connections() const;

private:
    struct Credentials;
    void serve(int socket);

    std::unique_ptr<Credentials> m_credentials;
    std::string m_certificatePem;
    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    int m_connectionCount = 0;
    std::map<std::string, Page> m_pages;
    std::vector<std::string> m_requested;
    // Last: its threads use what comes before.
    std::unique_ptr<LoopbackListener> m_listener;
};

} // namespace trelvane::test
