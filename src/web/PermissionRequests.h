#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;

// What pages ask to be allowed (location, notifications, camera and microphone, ...): each
// request is put to the user as a question naming the site, and answered exactly once.
class PermissionRequests {
public:
    // The window that owns the questions; it may be null or change over time.
    PermissionRequests(FailureReporter &reporter, std::function<Gtk::Window *()> owner);
    ~PermissionRequests();
    PermissionRequests(const PermissionRequests &) = delete;
    PermissionRequests &operator=(const PermissionRequests &) = delete;

    // The view's permission-request; pageUri is the address of the page that asks. True when
    // the request has been taken (answered now or later).
    bool request(WebKitPermissionRequest *request, const std::string &pageUri);
    // The page that asked is gone: what is still unanswered is denied.
    void pageLeft();

private:
    FailureReporter &m_reporter;
    std::function<Gtk::Window *()> m_owner;
};

} // namespace trelvane
