// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// How safe the connection of the page shown is, as a person is to be told of it.
enum class ConnectionSecurity {
    // Nothing to tell: our own pages, local files, documents of no connection.
    None,
    // Encrypted, to a server whose certificate the system trusts.
    Secure,
    // Not encrypted: what goes to and comes from the site can be read and changed on the way.
    NotEncrypted,
    // Encrypted, with a certificate that could not be trusted and that the user accepted anyway.
    CertificateAccepted,
    // Encrypted, but the engine says nothing of the certificate: nothing to call it safe by.
    Unverified,
};

// The security of a page from what the engine says of it once it has been committed.
class PageSecurity {
public:
    // address: the page's; ownPage: one of our pages is shown in its place; certificateKnown and
    // certificateErrors: the engine's certificate of the connection and its GTlsCertificateFlags.
    static ConnectionSecurity of(const std::string &address, bool ownPage, bool certificateKnown,
                                 unsigned certificateErrors);
};

} // namespace trelvane
