// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LeavePageQuestion.h"

#include "SiteOrigin.h"

#include <gtkmm/messagedialog.h>

#include <utility>

namespace trelvane {

// Shows WebKit's before-unload confirmation as a GTK dialog and passes the answer back to the
// engine and the caller. ask() holds the script dialog in m_pending; a button, answer() or a
// withdrawal then ends in close(), which settles both. An answerer, when set, bypasses the dialog
// and m_pending altogether.
LeavePageQuestion::LeavePageQuestion(FailureReporter &reporter,
                                     std::function<Gtk::Window *()> owner)
    : m_dialog(reporter, std::move(owner))
{
}

LeavePageQuestion::~LeavePageQuestion()
{
    // Dropped first, so that the refusal withdraw() brings reaches the engine but no longer the
    // caller.
    m_answered = nullptr;
    m_dialog.withdraw();
    close(false);
}

void LeavePageQuestion::ask(WebKitScriptDialog *dialog, const std::string &pageUri,
                            std::function<void(bool leave)> answered)
{
    if (m_answerer) {
        const bool leave = m_answerer();
        webkit_script_dialog_confirm_set_confirmed(dialog, leave);
        answered(leave);
        return;
    }
    // Answered later: the engine waits for webkit_script_dialog_close().
    if (m_pending) {
        // This question's callback never runs: only the engine is told, and the open question
        // keeps its own.
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return;
    }
    m_pending = webkit_script_dialog_ref(dialog);
    m_answered = std::move(answered);
    auto question = std::make_unique<Gtk::MessageDialog>(
        "Lasciare questa pagina?", false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    question->set_name("LeavePageQuestion");
    question->set_title(SiteOrigin::title(pageUri));
    question->set_secondary_text(
        "La pagina chiede conferma prima di essere lasciata: ciò che vi è stato scritto potrebbe "
        "andare perso.");
    question->add_button("_Resta sulla pagina", Gtk::RESPONSE_CANCEL);
    question->add_button("_Lascia la pagina", Gtk::RESPONSE_OK);
    question->set_default_response(Gtk::RESPONSE_CANCEL);
    m_dialog.ask(std::move(question), Gtk::RESPONSE_CANCEL,
                 [this](int response) { close(response == Gtk::RESPONSE_OK); });
}

void LeavePageQuestion::answer(bool leave)
{
    if (!m_pending)
        return;
    // Responding through the dialog also hides it; close() alone would settle the engine and leave
    // it on screen.
    if (Gtk::Dialog *dialog = m_dialog.dialog())
        dialog->response(leave ? Gtk::RESPONSE_OK : Gtk::RESPONSE_CANCEL);
    else
        close(leave);
}

void LeavePageQuestion::close(bool leave)
{
    // Emptied before anything else, so a second call, such as the destructor's after withdraw(),
    // returns without answering or unreferencing twice.
    WebKitScriptDialog *pending = std::exchange(m_pending, nullptr);
    if (!pending)
        return;
    webkit_script_dialog_confirm_set_confirmed(pending, leave);
    webkit_script_dialog_close(pending);
    webkit_script_dialog_unref(pending);
    if (std::function<void(bool)> answered = std::exchange(m_answered, nullptr))
        answered(leave);
}

} // namespace trelvane
