// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtk/gtk.h>

namespace trelvane::test {

// A wheel step over the widget with the modifiers in state, delivered as GTK delivers one: to
// the widget, then its parents. deltaY is the smooth step's (negative: up).
inline void scrollOver(GtkWidget *widget, GdkScrollDirection direction, double deltaY = 1,
                       guint state = 0)
{
    GdkWindow *window = gtk_widget_get_window(widget);
    GdkEvent *event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(window));
    event->scroll.time = GDK_CURRENT_TIME;
    event->scroll.direction = direction;
    event->scroll.x = 4;
    event->scroll.y = 4;
    event->scroll.state = state;
    if (direction == GDK_SCROLL_SMOOTH)
        event->scroll.delta_y = deltaY;
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    gtk_propagate_event(widget, event);
    gdk_event_free(event);
}

} // namespace trelvane::test
