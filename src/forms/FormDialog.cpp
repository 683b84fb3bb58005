// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormDialog.h"

#include "DialogFrame.h"
#include "FormsStyle.h"
#include "Twips.h"
#include "WindowState.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/togglebutton.h>

#include <utility>

namespace trelvane {

// Builds a window around a client area measured in twips, and turns Enter, Esc and the window
// manager's close request into presses of its buttons or an unload. The two buttons are kept as
// plain pointers that later key presses read, so they must live as long as the window takes keys.
// Closing only hides the window and marks it unloaded; showing it again clears the mark.
FormDialog::FormDialog(const std::string &caption, float clientWidthTwips, float clientHeightTwips,
                       Border border)
    : m_border(border)
{
    // The stored places and sizes hold with the forms' font and padding only.
    FormsStyle::install();
    FormsStyle::addTo(*this);
    WindowState::setCaption(*this, caption);
    const int width = twipsToPixels(clientWidthTwips);
    const int height = twipsToPixels(clientHeightTwips);
    m_client.set_size_request(width, height);
    add(m_client);
    m_client.show();
    set_default_size(width, height);
    set_resizable(border == Border::Sizeable);
}

void FormDialog::Unload()
{
    // Set before hiding, so that whatever runs on the hide already sees the window as unloaded.
    m_unloaded = true;
    hide();
}

void FormDialog::setDefaultButton(Gtk::Button &button)
{
    m_default = &button;
    button.set_can_default(true);
    set_default(button);
}

void FormDialog::setCancelButton(Gtk::Button &button)
{
    m_cancel = &button;
}

void FormDialog::setTabOrder(std::vector<Gtk::Widget *> controls)
{
    m_client.setTabOrder(std::move(controls));
}

bool FormDialog::on_key_press_event(GdkEventKey *event)
{
    // Caps Lock and Num Lock are not in the mask, so Esc and Enter work while they are on.
    const guint modifiers =
        event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
    if (m_cancel && event->keyval == GDK_KEY_Escape && modifiers == 0) {
        if (m_cancel->is_sensitive())
            m_cancel->clicked();
        // Esc is used up even when the cancel button is insensitive.
        return true;
    }
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
                       event->keyval == GDK_KEY_ISO_Enter;
    if (enter && (modifiers & ~guint(GDK_SHIFT_MASK)) == 0) {
        // A command button with the focus takes Enter; anything else hands it to the default.
        auto *focus = dynamic_cast<Gtk::Button *>(get_focus());
        // Check boxes and radio buttons are toggle buttons, so Enter on one goes to the default
        // button instead of switching it.
        if (focus && !dynamic_cast<Gtk::ToggleButton *>(focus) && focus->is_sensitive()) {
            focus->clicked();
            return true;
        }
        if (m_default && m_default->is_sensitive()) {
            m_default->clicked();
            return true;
        }
    }
    return Gtk::Window::on_key_press_event(event);
}

bool FormDialog::on_delete_event(GdkEventAny *)
{
    Unload();
    // True ends the handling here, so GTK does not go on to destroy the window.
    return true;
}

void FormDialog::on_realize()
{
    // Comes first: the frame can be set only once this has made the window's Gdk::Window.
    Gtk::Window::on_realize();
    // No minimise and no maximise button; a fixed dialog cannot be resized either.
    DialogFrame::apply(*this, m_border == Border::Sizeable);
}

void FormDialog::on_show()
{
    m_unloaded = false;
    Gtk::Window::on_show();
}

} // namespace trelvane
