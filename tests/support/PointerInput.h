// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The display's own pointer, moved as a hand moves it: the X server warps it and sends the
// windows under it the crossing and motion events it sends for a mouse, which GDK then delivers
// as it delivers any. The pointer is the whole display's, so tests that move it run alone
// (XTEST in tests/CMakeLists.txt).
//
//     ASSERT_TRUE(movePointer(view, 20, 15));   // over the view, from its top left corner
//     ASSERT_TRUE(movePointerOut(view));        // out of the view's window altogether

#include "WaitUntil.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>

namespace trelvane::test {

namespace detail {

// Counts the events of one kind that reach a widget, while it lives.
class PointerEvents {
public:
    PointerEvents(GtkWidget *widget, const char *signal)
        : m_widget(widget)
    {
        m_handler = g_signal_connect(
            widget, signal,
            G_CALLBACK(+[](GtkWidget *, GdkEvent *event, gpointer self) -> gboolean {
                auto *events = static_cast<PointerEvents *>(self);
                ++events->count;
                gdk_event_get_coords(event, &events->x, &events->y);
                return FALSE;
            }),
            this);
    }
    ~PointerEvents() { g_signal_handler_disconnect(m_widget, m_handler); }
    PointerEvents(const PointerEvents &) = delete;
    PointerEvents &operator=(const PointerEvents &) = delete;

    int count = 0;
    double x = -1;
    double y = -1;

private:
    GtkWidget *m_widget;
    gulong m_handler = 0;
};

inline GdkDevice *pointer(GtkWidget *widget)
{
    return gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
}

inline void warp(GtkWidget *widget, int rootX, int rootY)
{
    gdk_device_warp(pointer(widget), gtk_widget_get_screen(widget), rootX, rootY);
    gdk_display_flush(gtk_widget_get_display(widget));
}

inline bool rootOf(GtkWidget *widget, int x, int y, int &rootX, int &rootY)
{
    GtkWidget *toplevel = gtk_widget_get_toplevel(widget);
    int inToplevelX = 0;
    int inToplevelY = 0;
    if (!gtk_widget_translate_coordinates(widget, toplevel, x, y, &inToplevelX, &inToplevelY))
        return false;
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &originX, &originY);
    rootX = originX + inToplevelX;
    rootY = originY + inToplevelY;
    return true;
}

} // namespace detail

// The pointer goes to x, y of the widget; true once the widget has had the motion there.
inline ::testing::AssertionResult movePointer(GtkWidget *widget, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    if (!gtk_widget_get_mapped(widget) || !detail::rootOf(widget, x, y, rootX, rootY))
        return ::testing::AssertionFailure() << "the widget is not shown";
    detail::PointerEvents motions(widget, "motion-notify-event");
    detail::warp(widget, rootX, rootY);
    if (waitUntil([&] { return motions.count > 0 && int(motions.x) == x && int(motions.y) == y; },
                  std::chrono::seconds(10)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no motion to " << x << ", " << y << " (" << motions.count << " motions, the last at "
           << motions.x << ", " << motions.y << ")";
}

// The pointer goes beyond the right edge of the widget's window; true once the widget has seen
// it leave.
inline ::testing::AssertionResult movePointerOut(GtkWidget *widget)
{
    int rootX = 0;
    int rootY = 0;
    if (!detail::rootOf(widget, 0, 0, rootX, rootY))
        return ::testing::AssertionFailure() << "the widget is not shown";
    GtkWidget *toplevel = gtk_widget_get_toplevel(widget);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &originX, &originY);
    detail::PointerEvents leaves(widget, "leave-notify-event");
    detail::warp(widget, originX + gtk_widget_get_allocated_width(toplevel) + 20, rootY + 10);
    if (waitUntil([&] { return leaves.count > 0; }, std::chrono::seconds(10)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pointer did not leave the widget";
}

} // namespace trelvane::test
