// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotRespondingQuestion.h"

#include "SiteOrigin.h"

#include <gtkmm/messagedialog.h>

namespace trelvane {

// Asks whether to wait for a page or end it, and leaves the showing, the withdrawal and the single
// answer to PageDialog. ask() builds the dialog and hands over endPage, which is kept in the
// answer callback until the question is settled.
NotRespondingQuestion::NotRespondingQuestion(FailureReporter &reporter,
                                             std::function<Gtk::Window *()> owner)
    : m_dialog(reporter, std::move(owner))
{
}

void NotRespondingQuestion::ask(const std::string &pageUri, std::function<void()> endPage)
{
    const std::string site = SiteOrigin::name(pageUri);
    auto question = std::make_unique<Gtk::MessageDialog>(
        "La pagina non risponde", false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
    question->set_name("NotRespondingQuestion");
    question->set_title(SiteOrigin::title(pageUri));
    // The closing false turns markup off, so characters such as & or < in the site's name show as
    // they are.
    question->set_secondary_text(
        "La pagina di " + site +
            " è occupata da troppo tempo e non risponde. È possibile attendere che torni a "
            "rispondere, oppure interromperla: ciò che vi è stato scritto andrà perso.",
        false);
    question->add_button("_Attendi", Gtk::RESPONSE_CANCEL);
    question->add_button("_Interrompi la pagina", Gtk::RESPONSE_OK);
    question->set_default_response(Gtk::RESPONSE_CANCEL);
    m_dialog.ask(std::move(question), Gtk::RESPONSE_CANCEL,
                 [endPage = std::move(endPage)](int response) {
                     // Closing the dialog's window or withdrawing the question gives another
                     // response, so neither ends the page.
                     if (response == Gtk::RESPONSE_OK)
                         endPage();
                 });
}

} // namespace trelvane
