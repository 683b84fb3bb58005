// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

using trelvane::test::TestHttpServer;
using namespace std::chrono_literals;

namespace {

// Tests the HTTP server that stands in for web sites, over plain sockets, so that status line,
// headers and body are seen as sent. The tests fill a server's table with pages, send requests to
// its port on the loopback address and compare the answers with what the server counted and
// logged. An answer is read until the connection ends, so the times measured around a request
// include the server's delays.
int connectTo(std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string fetch(std::uint16_t port, const std::string &request)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return "refused";
    // With MSG_NOSIGNAL a connection already closed by the server gives an error here; otherwise
    // SIGPIPE would end the whole test program.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    ssize_t got;
    // Ends when the server closes the connection or on an error. Content-Length is not looked at,
    // so a server that kept the connection open would leave this waiting.
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return answer;
}

std::string get(std::uint16_t port, const std::string &target)
{
    return fetch(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\nAccept-Language: it\r\n\r\n");
}

} // namespace

TEST(TestHttpServer, ServesTheTable)
{
    TestHttpServer server;
    server.addPage("/a.html", "<title>A</title>");
    TestHttpServer::Page moved;
    moved.status = 302;
    moved.headers = {{"Location", "/a.html"}};
    server.addPage("/moved", moved);
    TestHttpServer::Page plain;
    plain.body = "testo";
    plain.headers = {{"Content-Type", "text/plain"}};
    server.addPage("/p.txt", plain);

    EXPECT_EQ(server.url("/a.html"),
              "http://127.0.0.1:" + std::to_string(server.port()) + "/a.html");
    EXPECT_EQ(server.typed("/a.html"), "127.0.0.1:" + std::to_string(server.port()) + "/a.html");

    const std::string a = get(server.port(), "/a.html?x=1");
    // rfind with position 0 looks only at the start of the text, so 0 means that the answer begins
    // with this line.
    EXPECT_EQ(a.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << a;
    EXPECT_NE(a.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(a.find("Content-Length: 16\r\n"), std::string::npos);
    EXPECT_EQ(a.substr(a.size() - 16), "<title>A</title>");

    const std::string m = get(server.port(), "/moved");
    EXPECT_EQ(m.rfind("HTTP/1.1 302 Found\r\n", 0), 0u) << m;
    EXPECT_NE(m.find("Location: /a.html\r\n"), std::string::npos);

    const std::string p = get(server.port(), "/p.txt");
    EXPECT_NE(p.find("Content-Type: text/plain\r\n"), std::string::npos);
    // A Content-Type given with the page replaces the default one and is not added beside it.
    EXPECT_EQ(p.find("text/html"), std::string::npos);

    EXPECT_EQ(get(server.port(), "/missing").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);

    // Counted under the path of the table, although the request carried "?x=1"; the logged target
    // below keeps the query.
    EXPECT_EQ(server.requests("/a.html"), 1);
    EXPECT_EQ(server.requests("/missing"), 1);
    const auto request = server.lastRequest("/a.html");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->target, "/a.html?x=1");
    // Sent as Accept-Language, so the lookup must not depend on case.
    EXPECT_EQ(request->header("accept-language"), "it");
    // One entry for each of the four requests, the 404 included. The redirect adds none, as the
    // socket helper does not follow it.
    EXPECT_EQ(server.requestLog().size(), 4u);
}

TEST(TestHttpServer, QueryEntryWinsOverPath)
{
    TestHttpServer server;
    server.addPage("/s", "tutte");
    server.addPage("/s?q=1", "uno");
    const std::string one = get(server.port(), "/s?q=1");
    const std::string other = get(server.port(), "/s?q=2");
    EXPECT_EQ(one.substr(one.size() - 3), "uno");
    EXPECT_EQ(other.substr(other.size() - 5), "tutte");
}

TEST(TestHttpServer, DelaysAndDripFeeds)
{
    TestHttpServer server;
    server.addPage("/slow", "lento", 300ms);
    TestHttpServer::Page drip;
    drip.body = std::string(10, 'x');
    drip.chunkSize = 3;
    drip.chunkInterval = 50ms;
    server.addPage("/drip", drip);

    auto start = std::chrono::steady_clock::now();
    EXPECT_NE(get(server.port(), "/slow").find("lento"), std::string::npos);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    start = std::chrono::steady_clock::now();
    const std::string answer = get(server.port(), "/drip");
    EXPECT_EQ(answer.substr(answer.size() - 10), std::string(10, 'x'));
    // Ten bytes in chunks of 3 go out as 3, 3, 3 and 1, with three pauses of 50 ms between them.
    // Only a lower bound is checked, so a slow machine does not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST(TestHttpServer, StopsAtOnceDuringADelay)
{
    const auto start = std::chrono::steady_clock::now();
    {
        // Lives in an inner scope so that its destructor has finished before the time is taken.
        TestHttpServer server;
        server.addPage("/never", "x", 60s);
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        const std::string request = "GET /never HTTP/1.1\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        // Spins until the server has counted the request, so that it is destroyed during the 60 s
        // delay and not before the request arrives.
        while (server.requests("/never") == 0) {
        }
        close(fd);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(TestHttpServer, UnusedPortRefuses)
{
    // The browser test of our page in place of a refused connection depends on this.
    EXPECT_EQ(connectTo(TestHttpServer::unusedPort()), -1);
}
