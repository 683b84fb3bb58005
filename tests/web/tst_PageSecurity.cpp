// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/ConnectionSecurity.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

using trelvane::ConnectionSecurity;
using trelvane::PageSecurity;

namespace {

// Checks how a page's address, the question whether the page is our own and the engine's word on
// the certificate are turned into one security value. Each row of the table carries these four
// inputs and the expected result, and a single loop hands them to PageSecurity::of. The rows share
// no state, and a mismatch prints its inputs, so one run names each row that fails.
struct Case {
    const char *address;
    bool ownPage;
    // Kept apart from the errors because zero errors alone prove nothing: https with a known
    // certificate and 0 is Secure, https with no known certificate and 0 is Unverified.
    bool certificateKnown;
    unsigned errors;
    ConnectionSecurity expected;
};

} // namespace

// Every combination of what the engine can say; the browser window's tests meet each kind on
// the engine.
TEST(PageSecurity, FromTheAddressAndTheEngineCertificate)
{
    const unsigned unknownIssuer = G_TLS_CERTIFICATE_UNKNOWN_CA;
    // Two flags in one value, so that the result is seen to hang on the errors being nonzero and
    // not on one certain flag.
    const unsigned otherHostExpired = G_TLS_CERTIFICATE_BAD_IDENTITY | G_TLS_CERTIFICATE_EXPIRED;
    const Case cases[] = {
        {"https://example.org/", false, true, 0, ConnectionSecurity::Secure},
        {"HTTPS://example.org/a?b#c", false, true, 0, ConnectionSecurity::Secure},
        {"https://127.0.0.1:8443/", false, true, unknownIssuer,
         ConnectionSecurity::CertificateAccepted},
        {"https://example.org/", false, true, otherHostExpired,
         ConnectionSecurity::CertificateAccepted},
        {"https://example.org/", false, false, 0, ConnectionSecurity::Unverified},
        {"http://example.org/", false, false, 0, ConnectionSecurity::NotEncrypted},
        {"HTTP://127.0.0.1:8080/", false, false, 0, ConnectionSecurity::NotEncrypted},
        // Our pages in place of an address, whatever it is.
        {"https://example.org/", true, false, 0, ConnectionSecurity::None},
        {"https://example.org/", true, true, 0, ConnectionSecurity::None},
        {"http://example.org/", true, false, 0, ConnectionSecurity::None},
        {"file:///home/utente/pagina.html", false, false, 0, ConnectionSecurity::None},
        {"about:blank", false, false, 0, ConnectionSecurity::None},
        {"data:text/html,<title>x</title>", false, false, 0, ConnectionSecurity::None},
        {"", false, false, 0, ConnectionSecurity::None},
        {"httpsx://example.org/", false, true, 0, ConnectionSecurity::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageSecurity::of(c.address, c.ownPage, c.certificateKnown, c.errors), c.expected)
            << c.address << " own " << c.ownPage << " known " << c.certificateKnown << " errors "
            << c.errors;
}
