// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <string>

namespace trelvane {

// The question for a user name and a password: "Annulla" or "Accedi", Enter in a field logs
// in. Every text from the site is shown as plain text.
class AuthenticationDialog : public Gtk::Dialog {
public:
    AuthenticationDialog();

    struct Question {
        // As the address shows it: "example.org", "127.0.0.1:8080"
        std::string site;
        std::string realm;
        bool proxy = false;
        bool retry = false;
        // The password would travel unencrypted.
        bool plainText = false;
        std::string user;
    };
    // Shown for that question, with an empty password; the focus is in the password field
    // when the user name is known.
    void ask(const Question &question);

    std::string user() const;
    std::string password() const;
    // The password leaves the entry as soon as it has been used.
    void forget();

private:
    Gtk::Box m_content;
    Gtk::Label m_intro;
    Gtk::Label m_realm;
    Gtk::Label m_retry;
    Gtk::Label m_plainText;
    Gtk::Grid m_fields;
    Gtk::Label m_userLabel;
    Gtk::Entry m_user;
    Gtk::Label m_passwordLabel;
    Gtk::Entry m_password;
};

} // namespace trelvane
