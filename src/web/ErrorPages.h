// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glib.h>

#include <string>

namespace trelvane {

// The pages of Trelvane's own that the view shows in place of a page it could not show. They
// are whole HTML documents in Italian that run no script and load nothing (their
// Content-Security-Policy forbids both); their buttons are plain links to the action the
// caller names, which the caller catches when it is followed. Every outside text in them
// (addresses, host names) is escaped, in text and in attributes alike.
class ErrorPages {
public:
    // BlockedPort: the engine refuses addresses on ports that belong to other services.
    enum class LoadProblem { NoConnection, NameNotFound, Refused, TimedOut, BlockedPort, Other };

    // What went wrong, from the error of the engine's load-failed signal.
    static LoadProblem classify(const GError *error);

    // The page could not be loaded; "Riprova" leads to retryAction (not for a blocked port,
    // which no second try opens).
    static std::string loadFailed(const std::string &uri, LoadProblem problem,
                                  const std::string &retryAction);
    // The site's certificate was refused for the reasons in tlsErrors (GTlsCertificateFlags);
    // the button to go on anyway leads to proceedAction.
    static std::string tlsFailed(const std::string &uri, const std::string &host,
                                 unsigned tlsErrors, const std::string &proceedAction);
    // The process that showed the page ended; "Ricarica" leads to reloadAction, and is there
    // only when there is an address to load again.
    static std::string crashed(const std::string &uri, bool exceededMemory,
                               const std::string &reloadAction);
    // The page did not answer and was ended at the user's word; "Ricarica" as for a crash.
    static std::string stopped(const std::string &uri, const std::string &reloadAction);

    // The text made safe for HTML text and for quoted attribute values; bytes that are not
    // UTF-8 become U+FFFD.
    static std::string escaped(const std::string &text);
    // The host of an address ("127.0.0.1" for "http://user@127.0.0.1:8080/x"), or empty.
    static std::string hostOf(const std::string &uri);
};

} // namespace trelvane
