// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyedToolbar.h"

#include <gtkmm/object.h>

namespace trelvane {

// Fills a toolbar with managed buttons, kept in the order they were added, and joins their clicks
// into one signal that carries the clicked button.
KeyedToolbar::KeyedToolbar()
{
    set_toolbar_style(Gtk::TOOLBAR_ICONS);
    set_show_arrow(false);
}

ToolbarButton &KeyedToolbar::addButton(const std::string &key, const std::string &toolTip,
                                       const Glib::RefPtr<Gdk::Pixbuf> &image)
{
    auto *button = Gtk::make_managed<ToolbarButton>(key, toolTip, image);
    append(*button);
    button->show();
    // Tracking the toolbar drops the connection when it goes, so the captured pointer is not used
    // after it.
    button->signal_clicked().connect(
        sigc::track_obj([this, button] { m_buttonClick.emit(*button); }, *this));
    m_buttons.push_back(button);
    return *button;
}

ToolbarButton *KeyedToolbar::button(const std::string &key) const
{
    // Keys are not checked for duplicates: the first button added wins.
    for (ToolbarButton *button : m_buttons)
        if (button->key() == key)
            return button;
    return nullptr;
}

void KeyedToolbar::Refresh()
{
    queue_draw();
}

} // namespace trelvane
