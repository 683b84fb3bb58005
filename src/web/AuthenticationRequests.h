#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;

// HTTP authentication: the user is asked for a user name and a password in a dialog of ours,
// and every request is answered exactly once. The password is never logged or stored.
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

private:
    FailureReporter &m_reporter;
    std::function<Gtk::Window *()> m_owner;
};

} // namespace trelvane
