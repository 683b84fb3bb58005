#pragma once

// The pointer over a widget, delivered in-process as GDK delivers what comes from the X server:
// to the widget's window, from the seat's pointer. Such events never pass through the X server,
// so tests that use them can run side by side on one display.
//
//     pointerEnters(view, 10, 10);
//     movePointer(view, 20, 15);
//     pointerLeaves(view, 20, -1);

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace trelvane::test {

namespace detail {

inline GdkEvent *pointerEvent(GtkWidget *widget, GdkEventType type)
{
    GdkWindow *window = gtk_widget_get_window(widget);
    GdkEvent *event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(window));
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    return event;
}

inline void rootCoordinates(GtkWidget *widget, double x, double y, double &rootX, double &rootY)
{
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &originX, &originY);
    rootX = originX + x;
    rootY = originY + y;
}

inline void crossing(GtkWidget *widget, GdkEventType type, double x, double y)
{
    GdkEvent *event = pointerEvent(widget, type);
    event->crossing.time = GDK_CURRENT_TIME;
    event->crossing.x = x;
    event->crossing.y = y;
    rootCoordinates(widget, x, y, event->crossing.x_root, event->crossing.y_root);
    event->crossing.mode = GDK_CROSSING_NORMAL;
    event->crossing.detail = GDK_NOTIFY_ANCESTOR;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

} // namespace detail

// The pointer moves to x, y in the widget's window.
inline void movePointer(GtkWidget *widget, double x, double y)
{
    GdkEvent *event = detail::pointerEvent(widget, GDK_MOTION_NOTIFY);
    event->motion.time = GDK_CURRENT_TIME;
    event->motion.x = x;
    event->motion.y = y;
    detail::rootCoordinates(widget, x, y, event->motion.x_root, event->motion.y_root);
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// The pointer comes into the widget's window at x, y, and moves there.
inline void pointerEnters(GtkWidget *widget, double x, double y)
{
    detail::crossing(widget, GDK_ENTER_NOTIFY, x, y);
    movePointer(widget, x, y);
}

// The pointer goes out of the widget's window, last seen at x, y.
inline void pointerLeaves(GtkWidget *widget, double x, double y)
{
    detail::crossing(widget, GDK_LEAVE_NOTIFY, x, y);
}

} // namespace trelvane::test
