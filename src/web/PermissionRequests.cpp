#include "PermissionRequests.h"

namespace trelvane {

PermissionRequests::PermissionRequests(FailureReporter &reporter,
                                       std::function<Gtk::Window *()> owner)
    : m_reporter(reporter)
    , m_owner(std::move(owner))
{
}

PermissionRequests::~PermissionRequests() = default;

bool PermissionRequests::request(WebKitPermissionRequest *, const std::string &)
{
    return false;
}

void PermissionRequests::pageLeft() {}

} // namespace trelvane
