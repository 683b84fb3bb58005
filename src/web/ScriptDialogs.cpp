// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptDialogs.h"

#include "PageDialog.h"
#include "ScriptMessageDialog.h"
#include "SiteOrigin.h"

#include <gtkmm/window.h>

namespace trelvane {

ScriptDialogs::ScriptDialogs(FailureReporter &reporter, std::function<Gtk::Window *()> owner)
    : m_dialog(reporter, std::move(owner))
{
}

ScriptDialogs::~ScriptDialogs()
{
    cancel();
}

bool ScriptDialogs::show(WebKitScriptDialog *dialog, const std::string &pageUri)
{
    ScriptMessageDialog::Kind kind;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        kind = ScriptMessageDialog::Kind::Alert;
        break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        kind = ScriptMessageDialog::Kind::Confirm;
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        kind = ScriptMessageDialog::Kind::Prompt;
        break;
    default:
        return false;
    }
    if (m_silenced) {
        // Answered as cancelled while the engine still waits in the signal.
        if (kind == ScriptMessageDialog::Kind::Confirm)
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return true;
    }
    // The page waits for its message: a second one cannot come from it, but one from a page
    // whose leaving was not seen closes the first, unanswered.
    cancel();
    const char *message = webkit_script_dialog_get_message(dialog);
    const char *defaultText = kind == ScriptMessageDialog::Kind::Prompt
                                  ? webkit_script_dialog_prompt_get_default_text(dialog)
                                  : nullptr;
    m_open = webkit_script_dialog_ref(dialog);
    ++m_shown;
    // A new dialog each time: one shown again at once keeps the size of its last message.
    auto shown = std::make_unique<ScriptMessageDialog>();
    ScriptMessageDialog &asked = *shown;
    m_dialog.ask(std::move(shown), Gtk::RESPONSE_CANCEL,
                 [this, &asked](int response) { onResponse(asked, response); });
    asked.ask(kind, titleFor(pageUri), message ? message : "", defaultText ? defaultText : "",
              m_shown > 1);
    return true;
}

void ScriptDialogs::onResponse(ScriptMessageDialog &dialog, int response)
{
    const bool accepted = response == Gtk::RESPONSE_OK;
    if (dialog.silenced())
        m_silenced = true;
    closeOpen(accepted, accepted ? dialog.text() : std::string());
}

void ScriptDialogs::closeOpen(bool accepted, const std::string &text)
{
    if (!m_open)
        return;
    WebKitScriptDialog *dialog = m_open;
    m_open = nullptr;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, accepted);
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        // Not set, the page's prompt() gives null.
        if (accepted)
            webkit_script_dialog_prompt_set_text(dialog, text.c_str());
        break;
    default:
        break;
    }
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
}

void ScriptDialogs::pageLeft()
{
    m_shown = 0;
    m_silenced = false;
    cancel();
}

void ScriptDialogs::cancel()
{
    m_dialog.withdraw();
    closeOpen(false, {});
}

std::string ScriptDialogs::titleFor(const std::string &pageUri)
{
    return SiteOrigin::title(pageUri);
}

} // namespace trelvane
