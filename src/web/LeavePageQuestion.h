// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageDialog.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;

// The question of a page that asks to be confirmed before it is left: "Resta" or "Lascia la
// pagina", in a dialog of ours titled with the page's site. The engine waits for the answer, which
// is given exactly once: by the user, or as "stay" when the question is withdrawn.
class LeavePageQuestion {
public:
    LeavePageQuestion(FailureReporter &reporter, std::function<Gtk::Window *()> owner);
    ~LeavePageQuestion();
    LeavePageQuestion(const LeavePageQuestion &) = delete;
    LeavePageQuestion &operator=(const LeavePageQuestion &) = delete;

    // The view's script-dialog of the before-unload kind, from the page at pageUri; answered is
    // told whether the user leaves. A question that comes while one is open is refused.
    void ask(WebKitScriptDialog *dialog, const std::string &pageUri,
             std::function<void(bool leave)> answered);
    // The open question is answered as the user would: leaving or staying.
    void answer(bool leave);
    bool open() const { return m_pending != nullptr; }

    // Asks in place of the user when set, as tests do.
    void setAnswerer(std::function<bool()> answerer) { m_answerer = std::move(answerer); }

private:
    void close(bool leave);

    PageDialog m_dialog;
    std::function<bool()> m_answerer;
    WebKitScriptDialog *m_pending = nullptr;
    std::function<void(bool)> m_answered;
};

} // namespace trelvane
