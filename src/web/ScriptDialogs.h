// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageDialog.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;
class ScriptMessageDialog;

// A page script's alert, confirm and prompt, shown in dialogs of ours titled with the page's
// host and owned by the browser window. The "leave this page?" question is the control's own.
// From the second message of a page on, the user may silence the page: its further messages
// are then answered at once, as if cancelled, until another page is shown.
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
    // An open dialog closes as if cancelled, the page staying: its process waits for the
    // answer and starts no load before it has it.
    void cancel();

    // The title of the dialogs for a page: its host, or for a local file its name, or the
    // address when it has neither.
    static std::string titleFor(const std::string &pageUri);

    bool open() const { return m_open != nullptr; }

private:
    void onResponse(ScriptMessageDialog &dialog, int response);
    void closeOpen(bool accepted, const std::string &text);

    WebKitScriptDialog *m_open = nullptr;
    PageDialog m_dialog;
    // Messages of the page shown now.
    int m_shown = 0;
    bool m_silenced = false;
};

} // namespace trelvane
