// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/combobox.h>

namespace trelvane {

// Keeps a combo box's opened list within a number of rows: GTK lets its menu grow to the
// height of the screen, here it scrolls instead. Once GTK has placed the menu, its window is
// cut to that height.
class ComboPopupLimit {
public:
    ComboPopupLimit(Gtk::ComboBox &box, int rows);
    ~ComboPopupLimit();
    ComboPopupLimit(const ComboPopupLimit &) = delete;
    ComboPopupLimit &operator=(const ComboPopupLimit &) = delete;

    // The most that the list's window may be high, in pixels, for the menu as it is now.
    int maxHeight() const;

private:
    // The box makes its menu anew when its look changes: each new one is watched.
    void watchMenu();
    static void onPoppedUp(GtkMenu *menu, gpointer flipped, gpointer final, gboolean, gboolean,
                           gpointer self);

    Gtk::ComboBox &m_box;
    int m_rows;
    GtkWidget *m_menu = nullptr;
    gulong m_poppedUp = 0;
    sigc::connection m_shown;
};

} // namespace trelvane
