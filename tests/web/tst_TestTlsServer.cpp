// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BareView.h"
#include "EngineTestSupport.h"
#include "TestTlsServer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using trelvane::test::BareView;
using trelvane::test::TestTlsServer;
using trelvane::test::waitUntil;

namespace {

// Checks, with a real WebKit view and a local TLS server, how the engine meets a certificate it
// does not accept. The fixture's signal handlers record each refusal and each failed load in its
// fields, and the test polls those fields through waitUntil. It first loads the page and compares
// the refused certificate and its error flags with the case, then allows that certificate for the
// host and loads again. Each case pairs the server's options with the flags expected for them.
struct Case {
    const char *label;
    TestTlsServer::Options options;
    unsigned flags;
};

// googletest finds this overload through the namespace of Case and prints the label in place of
// the raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.label;
}

// A bare view on the application's engine context, with what it reports about certificates.
class TestTlsServerInEngine : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        m_bare = std::make_unique<BareView>();
        ASSERT_TRUE(m_bare->engine.sandboxed());
        m_view = m_bare->view;
        m_handlers.push_back(
            g_signal_connect(m_view, "load-failed-with-tls-errors", G_CALLBACK(onTlsErrors), this));
        m_handlers.push_back(
            g_signal_connect(m_view, "load-failed", G_CALLBACK(onLoadFailed), this));
    }

    // Runs even when SetUp stops at its assertion; m_handlers is then empty and m_view is not
    // touched. The handlers hold this as their data, so they go while the view still exists,
    // before m_bare is reset.
    void TearDown() override
    {
        for (const gulong id : m_handlers)
            g_signal_handler_disconnect(m_view, id);
        g_clear_object(&m_certificate);
        m_bare.reset();
    }

    static gboolean onTlsErrors(WebKitWebView *, const char *uri, GTlsCertificate *certificate,
                                GTlsCertificateFlags errors, gpointer self)
    {
        auto *test = static_cast<TestTlsServerInEngine *>(self);
        // A count, not a flag, lets the retry loop tell a new refusal from an old one.
        ++test->m_tlsFailures;
        test->m_failedUri = uri ? uri : "";
        test->m_flags = errors;
        // Takes a reference to the new certificate and drops the one held before, so it outlives
        // the signal.
        g_set_object(&test->m_certificate, certificate);
        // No engine page: the application shows its own.
        return TRUE;
    }

    static gboolean onLoadFailed(WebKitWebView *, WebKitLoadEvent, const char *, GError *error,
                                 gpointer self)
    {
        auto *test = static_cast<TestTlsServerInEngine *>(self);
        test->m_loadErrors.push_back(std::string(g_quark_to_string(error->domain)) + " " +
                                     std::to_string(error->code) + " " + error->message);
        return TRUE;
    }

    bool showsTitle(const std::string &title)
    {
        // The title may be null until the page gives one, hence the check before the comparison.
        return waitUntil([&] {
            const char *shown = webkit_web_view_get_title(m_view);
            return !webkit_web_view_is_loading(m_view) && shown && title == shown;
        });
    }

    std::unique_ptr<BareView> m_bare;
    WebKitWebView *m_view = nullptr;
    std::vector<gulong> m_handlers;
    int m_tlsFailures = 0;
    std::string m_failedUri;
    unsigned m_flags = 0;
    GTlsCertificate *m_certificate = nullptr;
    std::vector<std::string> m_loadErrors;
};

TEST_P(TestTlsServerInEngine, EngineRefusesTheCertificateUntilItIsAllowed)
{
    TestTlsServer server(GetParam().options);
    server.addPage("/a.html", "<!DOCTYPE html><title>Pagina sicura</title><p>ciao</p>");
    const std::string url = server.url("/a.html");
    ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;

    webkit_web_view_load_uri(m_view, url.c_str());
    ASSERT_TRUE(waitUntil([&] { return m_tlsFailures > 0; }));
    EXPECT_EQ(m_failedUri, url);
    EXPECT_EQ(m_flags, GetParam().flags);
    ASSERT_NE(m_certificate, nullptr);
    GError *error = nullptr;
    GTlsCertificate *served =
        g_tls_certificate_new_from_pem(server.certificatePem().c_str(), -1, &error);
    ASSERT_NE(served, nullptr) << error->message;
    EXPECT_TRUE(g_tls_certificate_is_same(m_certificate, served));
    g_object_unref(served);
    // The handshake reached the server, but the refusal came before any request was sent.
    EXPECT_EQ(server.requests("/a.html"), 0);
    EXPECT_GE(server.connections(), 1);
    ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(m_view); }));
    // Taken up by the TLS handler, the failure is not reported again as a failed load.
    EXPECT_TRUE(m_loadErrors.empty()) << m_loadErrors.front();

    webkit_web_context_allow_tls_certificate_for_host(m_bare->engine.context(), m_certificate,
                                                      "127.0.0.1");
    // A load refused this way leaves the view with no address of its own to reload.
    EXPECT_STREQ(webkit_web_view_get_uri(m_view), "");
    // The network process hears of the exception on another channel than of the load: on a
    // busy machine the load may come first and meet the same refusal, as the browser knows.
    GTlsCertificate *allowed = G_TLS_CERTIFICATE(g_object_ref(m_certificate));
    // Each round ends in one of two ways: a raised count means another refusal and a new try, an
    // unchanged one means that the title arrived. Three refusals in a row leave the loop too, and
    // showsTitle then fails.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int failures = m_tlsFailures;
        webkit_web_view_load_uri(m_view, url.c_str());
        ASSERT_TRUE(waitUntil([&] {
            const char *title = webkit_web_view_get_title(m_view);
            return m_tlsFailures > failures || (title && std::string(title) == "Pagina sicura");
        })) << webkit_web_view_get_uri(m_view);
        if (m_tlsFailures == failures)
            break;
        // onTlsErrors has replaced m_certificate by now; allowed still holds the one given the
        // exception.
        EXPECT_TRUE(g_tls_certificate_is_same(m_certificate, allowed));
        ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(m_view); }));
    }
    g_object_unref(allowed);
    EXPECT_TRUE(showsTitle("Pagina sicura")) << webkit_web_view_get_uri(m_view);
    EXPECT_EQ(server.requests("/a.html"), 1);
    EXPECT_EQ(webkit_web_view_get_uri(m_view), url);
    EXPECT_TRUE(m_loadErrors.empty()) << m_loadErrors.front();
}

// Bit 0x1 is expected in the three cases; a name other than the address adds 0x2, giving 0x3, and
// expiry adds 0x8, giving 0x9. The labels become part of the test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Certificates, TestTlsServerInEngine,
    ::testing::Values(Case{"ForTheAddress", {.name = "127.0.0.1"}, 0x1},
                      Case{"ForAnotherName", {.name = "example.org"}, 0x3},
                      Case{"ExpiredForTheAddress", {.name = "127.0.0.1", .expired = true}, 0x9}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.label); });

} // namespace
