// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComboPopupLimit.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace trelvane {

namespace {

GtkWidget *popupOf(Gtk::ComboBox &box)
{
    AtkObject *accessible = gtk_combo_box_get_popup_accessible(box.gobj());
    return accessible ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) : nullptr;
}

} // namespace

ComboPopupLimit::ComboPopupLimit(Gtk::ComboBox &box, int rows)
    : m_box(box)
    , m_rows(rows)
{
    watchMenu();
    m_shown = m_box.property_popup_shown().signal_changed().connect([this] { watchMenu(); });
}

ComboPopupLimit::~ComboPopupLimit()
{
    m_shown.disconnect();
    if (m_menu) {
        g_signal_handler_disconnect(m_menu, m_poppedUp);
        g_object_remove_weak_pointer(G_OBJECT(m_menu), reinterpret_cast<gpointer *>(&m_menu));
    }
}

void ComboPopupLimit::watchMenu()
{
    GtkWidget *menu = popupOf(m_box);
    if (menu == m_menu || !GTK_IS_MENU(menu))
        return;
    if (m_menu) {
        g_signal_handler_disconnect(m_menu, m_poppedUp);
        g_object_remove_weak_pointer(G_OBJECT(m_menu), reinterpret_cast<gpointer *>(&m_menu));
    }
    m_menu = menu;
    g_object_add_weak_pointer(G_OBJECT(m_menu), reinterpret_cast<gpointer *>(&m_menu));
    m_poppedUp = g_signal_connect(m_menu, "popped-up", G_CALLBACK(onPoppedUp), this);
}

int ComboPopupLimit::maxHeight() const
{
    // The rows are alike: the first one's height stands for all.
    int row = 0;
    if (m_menu) {
        GList *items = gtk_container_get_children(GTK_CONTAINER(m_menu));
        if (items)
            gtk_widget_get_preferred_height(GTK_WIDGET(items->data), nullptr, &row);
        g_list_free(items);
    }
    // The menu's own frame and padding, above and below.
    return std::max(row, 1) * m_rows + 16;
}

void ComboPopupLimit::onPoppedUp(GtkMenu *menu, gpointer, gpointer final, gboolean, gboolean,
                                 gpointer self)
{
    // GTK calls this from its own code: nothing may be thrown from here.
    const auto *limit = static_cast<ComboPopupLimit *>(self);
    const auto *placed = static_cast<const GdkRectangle *>(final);
    const int bound = limit->maxHeight();
    if (!placed || placed->height <= bound)
        return;
    GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(menu));
    if (!GTK_IS_WINDOW(toplevel))
        return;
    // The menu then scrolls within its window, and GTK places it once more at that size.
    gtk_window_resize(GTK_WINDOW(toplevel), placed->width, bound);
    if (GdkWindow *window = gtk_widget_get_window(toplevel))
        gdk_window_resize(window, placed->width, bound);
}

} // namespace trelvane
