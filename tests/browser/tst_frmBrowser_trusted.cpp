// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The address box of the browser window on the real engine (its sandbox on) for an https page
// whose certificate the system trusts: the test server's own, laid over the system's list of
// trusted authorities in a mount namespace of the test's own.
#include "BrowserWindowOnEngine.h"
#include "ConnectionSign.h"
#include "TestTlsServer.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

using trelvane::test::TestTlsServer;
using trelvane::test::waitUntil;

namespace {

constexpr const char *SystemTrust = "/etc/ssl/certs/ca-certificates.crt";

std::string mountNamespace(const std::string &process)
{
    char name[128] = {};
    const ssize_t length =
        readlink(("/proc/" + process + "/ns/mnt").c_str(), name, sizeof name - 1);
    return length > 0 ? std::string(name, std::size_t(length)) : "";
}

bool inMountsOfOurOwn()
{
    const std::string ours = mountNamespace("self");
    const std::string parents = mountNamespace(std::to_string(getppid()));
    return !ours.empty() && !parents.empty() && ours != parents;
}

class TrustedCertificate : public BrowserWindowOnEngine {
protected:
    void SetUp() override
    {
        // Never over the system's own list: only in a mount namespace that is not the one
        // the test was started from.
        if (!inMountsOfOurOwn())
            GTEST_SKIP() << "no mount namespace of our own to trust a certificate in";
        // Before the engine starts: its network process reads the list once.
        const std::string trusted = std::string(g_get_home_dir()) + "/trusted.pem";
        std::ofstream(trusted) << tls.certificatePem();
        ASSERT_EQ(mount(trusted.c_str(), SystemTrust, nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
        BrowserWindowOnEngine::SetUp();
    }

    Gtk::Entry &entry() { return *form->cboAddress.get_entry(); }
    std::string icon() { return trelvane::test::connectionSign(entry()); }
    std::string toolTip() { return entry().get_icon_tooltip_text(Gtk::ENTRY_ICON_PRIMARY); }
    void load(const std::string &address, const std::string &caption)
    {
        entry().grab_focus();
        entry().set_text(address);
        trelvane::test::pressKey(*form, GDK_KEY_Return);
        ASSERT_TRUE(waitUntil([&] {
            return !form->timTimer.enabled() && form->get_title() == caption;
        })) << "caption \""
            << form->get_title() << '"';
    }

    TestTlsServer tls;
};

} // namespace

TEST_F(TrustedCertificate, HttpsPageOfATrustedSiteShowsThePadlock)
{
    tls.addPage("/s.html", "<title>Sicura</title>");
    load(tls.url("/s.html"), "Sicura");
    EXPECT_EQ(icon(), "padlock");
    EXPECT_EQ(toolTip(), "Connessione sicura: il certificato del sito è attendibile.");
    EXPECT_EQ(entry().get_text(), tls.url("/s.html"));

    server.addPage("/a.html", "<title>A</title>");
    load(server.url("/a.html"), "A");
    EXPECT_EQ(icon(), "warning");
}
