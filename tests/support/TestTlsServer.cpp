// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestTlsServer.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <stdexcept>

namespace trelvane::test {

namespace {

// Serves pages over TLS on loopback, with a key and self-signed certificate made at start. The
// constructor puts the pair into the shared credentials, keeps the certificate as PEM, and only
// then opens the listener. Each connection is counted and gets a session of its own in serve,
// which goes through handshake, request head, page lookup, answer and orderly close. The
// credentials do not change once the listener runs, so sessions use them without a lock; m_mutex
// guards the pages, the connection count and the requested paths.
constexpr std::size_t MaxRequestHeader = 64 * 1024;

// GnuTLS reports errors as negative codes, so zero and positive results pass. The name of the call
// goes into the message, since the error text alone would not tell which step failed.
void check(int result, const char *what)
{
    if (result < 0)
        throw std::runtime_error(std::string(what) + ": " + gnutls_strerror(result));
}

// Owns the GnuTLS handle, so that a check that throws halfway through the setup still frees it.
// Not copyable, because two owners would free the same handle.
struct PrivateKey {
    PrivateKey() { check(gnutls_x509_privkey_init(&key), "gnutls_x509_privkey_init"); }
    ~PrivateKey() { gnutls_x509_privkey_deinit(key); }
    PrivateKey(const PrivateKey &) = delete;
    PrivateKey &operator=(const PrivateKey &) = delete;
    gnutls_x509_privkey_t key = nullptr;
};

struct Certificate {
    Certificate() { check(gnutls_x509_crt_init(&crt), "gnutls_x509_crt_init"); }
    ~Certificate() { gnutls_x509_crt_deinit(crt); }
    Certificate(const Certificate &) = delete;
    Certificate &operator=(const Certificate &) = delete;
    gnutls_x509_crt_t crt = nullptr;
};

// Frees the TLS state on every way out of serve. The socket is not part of it and stays open.
struct Session {
    Session() { check(gnutls_init(&session, GNUTLS_SERVER), "gnutls_init"); }
    ~Session() { gnutls_deinit(session); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    gnutls_session_t session = nullptr;
};

// A self-signed server certificate for the name, on a P-256 key: quick to make, and taken by
// every TLS client that the engine may use.
void makeCertificate(const TestTlsServer::Options &options, PrivateKey &key, Certificate &cert)
{
    // The size argument carries a curve instead of a bit count, which is what the macro encodes.
    check(gnutls_x509_privkey_generate(key.key, GNUTLS_PK_ECDSA,
                                       GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
          "gnutls_x509_privkey_generate");
    gnutls_x509_crt_t crt = cert.crt;
    // The extensions set below, such as the alternative name and the key usage, exist only in
    // version 3 certificates.
    check(gnutls_x509_crt_set_version(crt, 3), "gnutls_x509_crt_set_version");
    unsigned char serial[16];
    check(gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial), "gnutls_rnd");
    // The serial is a signed integer in the encoding, so the top bit is cleared to keep it from
    // being negative: 0x9c becomes 0x1c.
    serial[0] &= 0x7f;
    check(gnutls_x509_crt_set_serial(crt, serial, sizeof serial), "gnutls_x509_crt_set_serial");
    const std::time_t now = std::time(nullptr);
    constexpr std::time_t Hour = 3600;
    constexpr std::time_t Day = 24 * Hour;
    // The expired certificate runs from 172800 to 86400 seconds before now: a well-formed period
    // that is wholly past. The valid one starts an hour back, so it already holds at the first
    // connection.
    check(gnutls_x509_crt_set_activation_time(crt, options.expired ? now - 2 * Day : now - Hour),
          "gnutls_x509_crt_set_activation_time");
    check(gnutls_x509_crt_set_expiration_time(crt, options.expired ? now - Day : now + Day),
          "gnutls_x509_crt_set_expiration_time");
    check(gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, options.name.data(),
                                        static_cast<unsigned>(options.name.size())),
          "gnutls_x509_crt_set_dn_by_oid");
    in_addr address{};
    if (inet_pton(AF_INET, options.name.c_str(), &address) == 1) {
        check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_IPADDRESS, &address,
                                                   sizeof address, GNUTLS_FSAN_SET),
              "gnutls_x509_crt_set_subject_alt_name");
    } else {
        check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_DNSNAME, options.name.data(),
                                                   static_cast<unsigned>(options.name.size()),
                                                   GNUTLS_FSAN_SET),
              "gnutls_x509_crt_set_subject_alt_name");
    }
    // Not an authority (0), and no limit on the path length (-1).
    check(gnutls_x509_crt_set_basic_constraints(crt, 0, -1),
          "gnutls_x509_crt_set_basic_constraints");
    check(gnutls_x509_crt_set_key_usage(crt, GNUTLS_KEY_DIGITAL_SIGNATURE),
          "gnutls_x509_crt_set_key_usage");
    check(gnutls_x509_crt_set_key_purpose_oid(crt, GNUTLS_KP_TLS_WWW_SERVER, 0),
          "gnutls_x509_crt_set_key_purpose_oid");
    check(gnutls_x509_crt_set_key(crt, key.key), "gnutls_x509_crt_set_key");
    // Signed last, because the signature covers all the fields set above. The certificate is
    // passed as its own issuer, which makes it self-signed.
    check(gnutls_x509_crt_sign2(crt, crt, key.key, GNUTLS_DIG_SHA256, 0), "gnutls_x509_crt_sign2");
}

std::string pemOf(const Certificate &cert)
{
    gnutls_datum_t pem{};
    check(gnutls_x509_crt_export2(cert.crt, GNUTLS_X509_FMT_PEM, &pem), "gnutls_x509_crt_export2");
    std::string text(reinterpret_cast<const char *>(pem.data), pem.size);
    // The export allocated this buffer, and the caller has to release it with the library's own
    // function once the text is copied.
    gnutls_free(pem.data);
    return text;
}

// One call sends at most one record, by default up to 16384 bytes, so 40000 bytes take at least
// three. After an interrupted call the position has not moved, and the same data is offered again,
// as GnuTLS requires.
bool sendAll(gnutls_session_t session, const std::string &data)
{
    std::size_t at = 0;
    while (at < data.size()) {
        const ssize_t sent = gnutls_record_send(session, data.data() + at, data.size() - at);
        if (sent == GNUTLS_E_AGAIN || sent == GNUTLS_E_INTERRUPTED)
            continue;
        if (sent <= 0)
            return false;
        at += static_cast<std::size_t>(sent);
    }
    return true;
}

std::string reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

// Defined here so that the header needs no GnuTLS types.
struct TestTlsServer::Credentials {
    Credentials()
    {
        check(gnutls_certificate_allocate_credentials(&credentials),
              "gnutls_certificate_allocate_credentials");
    }
    ~Credentials() { gnutls_certificate_free_credentials(credentials); }
    Credentials(const Credentials &) = delete;
    Credentials &operator=(const Credentials &) = delete;
    gnutls_certificate_credentials_t credentials = nullptr;
};

TestTlsServer::TestTlsServer(const Options &options)
{
    m_credentials = std::make_unique<Credentials>();
    {
        // The credentials keep copies of their own, so the key and the certificate can be freed at
        // the end of this block.
        PrivateKey key;
        Certificate cert;
        makeCertificate(options, key, cert);
        m_certificatePem = pemOf(cert);
        check(gnutls_certificate_set_x509_key(m_credentials->credentials, &cert.crt, 1, key.key),
              "gnutls_certificate_set_x509_key");
    }
    m_listener = std::make_unique<LoopbackListener>([this](int socket) {
        {
            // Counted before the handshake, so that a client that turns the certificate down is
            // included. The lock is dropped before serve, which takes the same mutex itself.
            std::lock_guard lock(m_mutex);
            ++m_connectionCount;
        }
        serve(socket);
    });
    m_port = m_listener->port();
}

TestTlsServer::~TestTlsServer()
{
    // The listener goes first, while the credentials, the pages and the mutex that its threads use
    // still exist.
    m_listener.reset();
}

void TestTlsServer::addPage(const std::string &path, Page page)
{
    std::lock_guard lock(m_mutex);
    m_pages[path] = std::move(page);
}

void TestTlsServer::addPage(const std::string &path, const std::string &body)
{
    Page page;
    page.body = body;
    addPage(path, std::move(page));
}

std::string TestTlsServer::url(const std::string &path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

int TestTlsServer::requests(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count(m_requested.begin(), m_requested.end(), path));
}

int TestTlsServer::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connectionCount;
}

void TestTlsServer::serve(int socket)
{
    Session tls;
    gnutls_session_t session = tls.session;
    check(gnutls_set_default_priority(session), "gnutls_set_default_priority");
    check(gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, m_credentials->credentials),
          "gnutls_credentials_set");
    // The client is not asked for a certificate.
    gnutls_certificate_server_set_request(session, GNUTLS_CERT_IGNORE);
    gnutls_transport_set_int(session, socket);
    // Keeps a client that connects and then says nothing from holding its thread for good.
    gnutls_handshake_set_timeout(session, GNUTLS_DEFAULT_HANDSHAKE_TIMEOUT);
    int result = 0;
    // Some negative results, such as an interrupted call or a warning alert, are not fatal; the
    // handshake then continues where it was.
    do {
        result = gnutls_handshake(session);
    } while (result < 0 && !gnutls_error_is_fatal(result));
    // A client that refuses the certificate ends the handshake here.
    if (result < 0)
        return;

    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < MaxRequestHeader) {
        const ssize_t got = gnutls_record_recv(session, buffer, sizeof buffer);
        if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED)
            continue;
        // Zero means the client closed the connection. Nothing is recorded then, so requests does
        // not count it.
        if (got <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    std::istringstream firstLine(head.substr(0, head.find("\r\n")));
    std::string method;
    std::string target;
    firstLine >> method >> target;
    if (method.empty() || target.empty())
        return;
    // Pages are looked up without the query, so table entries must be plain paths: "/a.html?x=1"
    // finds "/a.html".
    const std::string path = target.substr(0, target.find('?'));

    Page page;
    {
        // The page is copied under the lock and sent after its release, so a slow client does not
        // block addPage or other connections.
        std::lock_guard lock(m_mutex);
        m_requested.push_back(path);
        const auto found = m_pages.find(path);
        if (found != m_pages.end()) {
            page = found->second;
        } else {
            page.status = 404;
            page.body = "<!DOCTYPE html><title>404</title><p>Not found</p>";
        }
    }
    std::string answer = "HTTP/1.1 " + std::to_string(page.status) + " " + reasonFor(page.status) +
                         "\r\nContent-Type: " + page.contentType +
                         "\r\nContent-Length: " + std::to_string(page.body.size()) +
                         "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    if (method != "HEAD")
        answer += page.body;
    // Sends the TLS closing alert, which tells the client that the answer is complete and not
    // truncated, without waiting for the client's own.
    if (sendAll(session, answer))
        gnutls_bye(session, GNUTLS_SHUT_WR);
    // The loop below reads the raw socket, not the session: what still arrives is encrypted and is
    // only thrown away.
    shutdown(socket, SHUT_WR);
    // Let the client read the answer before the socket closes.
    while (recv(socket, buffer, sizeof buffer, 0) > 0) {
    }
}

} // namespace trelvane::test
