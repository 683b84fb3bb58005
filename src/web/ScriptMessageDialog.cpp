// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptMessageDialog.h"

#include "forms/PlainText.h"
#include "system/DisplayText.h"

namespace trelvane {

// Serves alert, confirm and prompt with one set of widgets: the constructor lays them all out
// once, then ask() fills them and shows or hides them by kind. The user's choice leaves as a GTK
// response, OK or cancel. What goes with it is read straight from the widgets by text() and
// silenced(), so the dialog must still exist when they are called.
ScriptMessageDialog::ScriptMessageDialog()
    : m_content(Gtk::ORIENTATION_VERTICAL, 10)
    , m_silence("Non mostrare altri messaggi da questa pagina")
{
    set_name("ScriptMessageDialog");
    set_modal(true);
    set_resizable(false);
    set_border_width(6);
    m_message.set_use_markup(false);
    m_message.set_line_wrap(true);
    // A word longer than the line, such as a long address, is broken inside: with no horizontal
    // scrolling it would otherwise widen the dialog.
    m_message.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    m_message.set_max_width_chars(60);
    m_message.set_xalign(0);
    m_message.set_yalign(0);
    m_message.set_selectable(true);
    m_message.set_can_focus(false);
    m_scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // A short message gets a dialog of its own size; beyond 400 pixels of height the text scrolls
    // instead.
    m_scroller.set_propagate_natural_height(true);
    m_scroller.set_propagate_natural_width(true);
    m_scroller.set_max_content_height(400);
    m_scroller.add(m_message);
    m_entry.set_name("text");
    m_entry.set_activates_default(true);
    m_silence.set_name("silence");
    m_content.set_border_width(6);
    m_content.pack_start(m_scroller, Gtk::PACK_EXPAND_WIDGET);
    m_content.pack_start(m_entry, Gtk::PACK_SHRINK);
    m_content.pack_start(m_silence, Gtk::PACK_SHRINK);
    get_content_area()->pack_start(m_content, Gtk::PACK_EXPAND_WIDGET);
    m_cancel = add_button("Annulla", Gtk::RESPONSE_CANCEL);
    m_ok = add_button("OK", Gtk::RESPONSE_OK);
    set_default_response(Gtk::RESPONSE_OK);
    // Done here and not in ask(): a later show_all() would bring back the widgets that ask()
    // hides.
    m_content.show_all();
}

void ScriptMessageDialog::ask(Kind kind, const std::string &title, const std::string &message,
                              const std::string &defaultText, bool offerSilence)
{
    set_title(DisplayText::shown(title));
    // Enough for any real message; a page's megabyte would only stall the layout.
    m_message.set_text(PlainText::wrappable(DisplayText::shown(message, DisplayText::Lines::Kept)));
    m_message.set_visible(!message.empty());
    m_entry.set_text(defaultText);
    m_entry.set_visible(kind == Kind::Prompt);
    m_silence.set_active(false);
    m_silence.set_visible(offerSilence);
    m_cancel->set_visible(kind != Kind::Alert);
    set_default_response(Gtk::RESPONSE_OK);
    show();
    if (kind == Kind::Prompt) {
        m_entry.grab_focus();
        // With the whole default text selected, typing replaces it.
        m_entry.select_region(0, -1);
    } else {
        m_ok->grab_focus();
    }
    present();
}

std::string ScriptMessageDialog::text() const
{
    return m_entry.get_text();
}

bool ScriptMessageDialog::silenced() const
{
    // A box that was not offered never counts. The flag read is the box's own, so hiding the
    // dialog does not change the result.
    return m_silence.get_visible() && m_silence.get_active();
}

} // namespace trelvane
