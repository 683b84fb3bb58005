// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionSecurity.h"

#include <glib.h>

namespace trelvane {

ConnectionSecurity PageSecurity::of(const std::string &address, bool ownPage, bool certificateKnown,
                                    unsigned certificateErrors)
{
    if (ownPage)
        return ConnectionSecurity::None;
    const char *scheme = g_uri_peek_scheme(address.c_str());
    const std::string name = scheme ? scheme : "";
    if (name == "http")
        return ConnectionSecurity::NotEncrypted;
    if (name != "https")
        return ConnectionSecurity::None;
    if (!certificateKnown)
        return ConnectionSecurity::Unverified;
    // The engine shows a page whose certificate has errors only once the user has accepted it.
    return certificateErrors == 0 ? ConnectionSecurity::Secure
                                  : ConnectionSecurity::CertificateAccepted;
}

} // namespace trelvane
