// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <string>

namespace trelvane {

// A page script's message: "OK" alone (alert), "Annulla" and "OK" (confirm), or with a line
// to fill in (prompt; Enter in it is OK). The message is plain text.
class ScriptMessageDialog : public Gtk::Dialog {
public:
    enum class Kind { Alert, Confirm, Prompt };

    ScriptMessageDialog();

    // offerSilence shows "Non mostrare altri messaggi da questa pagina", unticked.
    void ask(Kind kind, const std::string &title, const std::string &message,
             const std::string &defaultText, bool offerSilence);

    std::string text() const;
    bool silenced() const;

private:
    Gtk::Box m_content;
    Gtk::ScrolledWindow m_scroller;
    Gtk::Label m_message;
    Gtk::Entry m_entry;
    Gtk::CheckButton m_silence;
    Gtk::Button *m_cancel = nullptr;
    Gtk::Button *m_ok = nullptr;
};

} // namespace trelvane
