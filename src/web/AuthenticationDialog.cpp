// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuthenticationDialog.h"

#include "forms/PlainText.h"
#include "system/DisplayText.h"

namespace trelvane {

namespace {

// Enough for any real site or realm, and few enough lines to keep the dialog on the screen.
constexpr std::size_t MaxChars = 200;

// Asks for a user name and a password in a modal dialog. The constructor lays out the labels and
// fields once; ask fills them for a question and shows the dialog. The caller reads user and
// password after the response, then calls forget. Message labels pass through plainLabel, which
// turns markup off and wraps long words, and the site and realm are limited to MaxChars before
// they are shown.
void plainLabel(Gtk::Label &label)
{
    label.set_use_markup(false);
    label.set_line_wrap(true);
    label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label.set_max_width_chars(50);
    label.set_xalign(0);
    label.set_selectable(false);
}

} // namespace

AuthenticationDialog::AuthenticationDialog()
    : m_content(Gtk::ORIENTATION_VERTICAL, 8)
    , m_userLabel("_Nome utente", true)
    , m_passwordLabel("_Password", true)
{
    set_name("AuthenticationDialog");
    set_title("Autenticazione richiesta");
    set_modal(true);
    set_resizable(false);
    set_border_width(6);
    for (Gtk::Label *label : {&m_intro, &m_realm, &m_retry, &m_plainText})
        plainLabel(*label);
    m_userLabel.set_xalign(1);
    m_passwordLabel.set_xalign(1);
    // Ties each label's underlined letter to its entry; without this the access key would have no
    // field to go to.
    m_userLabel.set_mnemonic_widget(m_user);
    m_passwordLabel.set_mnemonic_widget(m_password);
    m_user.set_name("user");
    m_password.set_name("password");
    m_password.set_visibility(false);
    m_password.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
    // Works together with the default response set below: Enter in either field answers
    // RESPONSE_OK, as "Accedi" does.
    m_user.set_activates_default(true);
    m_password.set_activates_default(true);
    m_user.set_hexpand(true);
    m_fields.set_row_spacing(6);
    m_fields.set_column_spacing(12);
    m_fields.attach(m_userLabel, 0, 0);
    m_fields.attach(m_user, 1, 0);
    m_fields.attach(m_passwordLabel, 0, 1);
    m_fields.attach(m_password, 1, 1);
    m_content.set_border_width(6);
    m_content.pack_start(m_intro, Gtk::PACK_SHRINK);
    m_content.pack_start(m_realm, Gtk::PACK_SHRINK);
    m_content.pack_start(m_retry, Gtk::PACK_SHRINK);
    m_content.pack_start(m_plainText, Gtk::PACK_SHRINK);
    m_content.pack_start(m_fields, Gtk::PACK_SHRINK);
    get_content_area()->pack_start(m_content, Gtk::PACK_EXPAND_WIDGET);
    add_button("Annulla", Gtk::RESPONSE_CANCEL);
    add_button("Accedi", Gtk::RESPONSE_OK);
    set_default_response(Gtk::RESPONSE_OK);
    // Shows the contents but not the dialog itself. It has to run before ask, which hides the
    // lines that do not apply; a later show_all would bring them back.
    m_content.show_all();
}

void AuthenticationDialog::ask(const Question &question)
{
    const std::string site = PlainText::wrappable(
        DisplayText::shown(question.site, DisplayText::Lines::Joined, MaxChars));
    // A proxy is named as such, "Il proxy example.org:3128 chiede...", so the user can tell whose
    // password is wanted.
    m_intro.set_text((question.proxy ? "Il proxy " + site : site) +
                     " chiede un nome utente e una password.");
    // The realm comes in a header, which may not be UTF-8.
    m_realm.set_text(
        "Area: «" +
        PlainText::wrappable(DisplayText::shown(DisplayText::fromUtf8OrLatin1(question.realm),
                                                DisplayText::Lines::Joined, MaxChars)) +
        "»");
    // The text above is set even for an empty realm; hiding the label keeps an empty "Area: «»"
    // off the screen.
    m_realm.set_visible(!question.realm.empty());
    m_retry.set_text("Nome utente o password non corretti.");
    m_retry.set_visible(question.retry);
    m_plainText.set_text(
        "La connessione non è cifrata: la password può essere letta lungo il percorso.");
    m_plainText.set_visible(question.plainText);
    m_user.set_text(question.user);
    m_password.set_text("");
    set_default_response(Gtk::RESPONSE_OK);
    show();
    // Chosen by the name, not by the retry flag: a retry without a known name starts in the user
    // field.
    if (question.user.empty())
        m_user.grab_focus();
    else
        m_password.grab_focus();
    present();
}

std::string AuthenticationDialog::user() const
{
    return m_user.get_text();
}

std::string AuthenticationDialog::password() const
{
    return m_password.get_text();
}

void AuthenticationDialog::forget()
{
    // Clears the entry only: a string that password() has returned is the caller's own copy.
    m_password.set_text("");
}

} // namespace trelvane
