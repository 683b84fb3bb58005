// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolbarButton.h"

#include <gtkmm/toolbar.h>
#include <sigc++/signal.h>

#include <string>
#include <vector>

namespace trelvane {

// A toolbar of keyed buttons in one row, with a button-click notification that hands over the
// clicked button.
class KeyedToolbar : public Gtk::Toolbar {
public:
    KeyedToolbar();

    ToolbarButton &addButton(const std::string &key, const std::string &toolTip,
                             const Glib::RefPtr<Gdk::Pixbuf> &image);
    std::vector<ToolbarButton *> buttons() const { return m_buttons; }
    ToolbarButton *button(const std::string &key) const;

    // Repaints the toolbar.
    void Refresh();

    sigc::signal<void(ToolbarButton &)> &signal_ButtonClick() { return m_buttonClick; }

private:
    std::vector<ToolbarButton *> m_buttons;
    sigc::signal<void(ToolbarButton &)> m_buttonClick;
};

} // namespace trelvane
