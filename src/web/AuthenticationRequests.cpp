#include "AuthenticationRequests.h"

namespace trelvane {

AuthenticationRequests::AuthenticationRequests(FailureReporter &reporter,
                                               std::function<Gtk::Window *()> owner)
    : m_reporter(reporter)
    , m_owner(std::move(owner))
{
}

AuthenticationRequests::~AuthenticationRequests() = default;

bool AuthenticationRequests::request(WebKitAuthenticationRequest *)
{
    return false;
}

void AuthenticationRequests::pageLeft() {}

} // namespace trelvane
