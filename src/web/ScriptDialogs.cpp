#include "ScriptDialogs.h"

namespace trelvane {

ScriptDialogs::ScriptDialogs(FailureReporter &reporter, std::function<Gtk::Window *()> owner)
    : m_reporter(reporter)
    , m_owner(std::move(owner))
{
}

ScriptDialogs::~ScriptDialogs() = default;

bool ScriptDialogs::show(WebKitScriptDialog *, const std::string &)
{
    return false;
}

void ScriptDialogs::pageLeft() {}

std::string ScriptDialogs::titleFor(const std::string &pageUri)
{
    return pageUri;
}

} // namespace trelvane
