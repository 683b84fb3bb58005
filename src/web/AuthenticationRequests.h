// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageDialog.h"

#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Gtk {
class Window;
}

namespace trelvane {

class AuthenticationDialog;
class FailureReporter;

// HTTP authentication: the user is asked for a user name and a password in a dialog of ours,
// and every request is answered exactly once. The password is never logged or stored: the
// engine keeps it for the session only. Requests that come while one is asked wait for their
// turn; client certificates are not asked for (the caller cancels them).
class AuthenticationRequests {
public:
    AuthenticationRequests(FailureReporter &reporter, std::function<Gtk::Window *()> owner);
    ~AuthenticationRequests();
    AuthenticationRequests(const AuthenticationRequests &) = delete;
    AuthenticationRequests &operator=(const AuthenticationRequests &) = delete;

    // The view's authenticate signal. True when the request has been taken.
    bool request(WebKitAuthenticationRequest *request);
    // The page is gone: what is still unanswered is cancelled.
    void pageLeft();

    // Requests taken and not answered yet.
    std::size_t pending() const { return m_requests.size(); }

    // The site as its address shows it: the host ("[::1]" for an IPv6 one), with ":port"
    // only when the port is given (not 0) and is not the scheme's default.
    static std::string siteName(const std::string &scheme, const std::string &host, unsigned port);

private:
    struct Pending {
        WebKitAuthenticationRequest *request = nullptr;
        gulong cancelled = 0;
    };

    void askFirst();
    void onResponse(WebKitAuthenticationRequest *request, AuthenticationDialog &dialog,
                    int response);
    void withdrawn(WebKitAuthenticationRequest *request);
    static void release(const Pending &pending);
    static void onCancelled(WebKitAuthenticationRequest *request, gpointer self);

    FailureReporter &m_reporter;
    // The first one is asked on screen.
    std::deque<Pending> m_requests;
    PageDialog m_dialog;
    // The user name last sent for each question (site, realm, proxy or not), for this session:
    // asked again after a wrong password, the engine proposes none, and the name stays.
    std::map<std::string, std::string> m_users;
    std::string m_askedFor;
};

} // namespace trelvane
