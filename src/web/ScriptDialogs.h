#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;

// A page script's alert, confirm and prompt, shown in dialogs of ours titled with the page's
// host and owned by the browser window. The "leave this page?" question is the control's own.
class ScriptDialogs {
public:
    ScriptDialogs(FailureReporter &reporter, std::function<Gtk::Window *()> owner);
    ~ScriptDialogs();
    ScriptDialogs(const ScriptDialogs &) = delete;
    ScriptDialogs &operator=(const ScriptDialogs &) = delete;

    // The view's script-dialog signal for alert, confirm and prompt; pageUri is the address of
    // the page whose script asks. True when the dialog has been taken.
    bool show(WebKitScriptDialog *dialog, const std::string &pageUri);
    // The page is gone: an open dialog closes as if cancelled.
    void pageLeft();

    // The title of the dialogs for a page: its host, or the address when it has none.
    static std::string titleFor(const std::string &pageUri);

private:
    FailureReporter &m_reporter;
    std::function<Gtk::Window *()> m_owner;
};

} // namespace trelvane
