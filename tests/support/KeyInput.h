// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keys for window tests, delivered in-process as GDK delivers those that come from the X server:
// to the window, which hands them to its focus widget, its mnemonics and its key bindings. They
// never pass through the X server, so tests that use them can run side by side on one display.
//
//     giveFocus(window);                        // once the window is mapped
//     pressKey(window, GDK_KEY_i, GDK_MOD1_MASK);
//     typeText(window, "città");
//
// A handler that GTK runs for such a key sees it as the current event (gtk_get_current_event),
// as it would see a key from the server.

#include "WaitUntil.h"

#include <glibmm/ustring.h>
#include <gtkmm/window.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <string>

namespace trelvane::test {

// One key event (GDK_KEY_PRESS or GDK_KEY_RELEASE) to the window, from the seat's keyboard,
// with the hardware keycode that the keymap gives the key, at the server's time given (none: the
// event is of now).
inline void sendKeyEvent(Gtk::Window &window, GdkEventType type, guint keyval,
                         GdkModifierType state, guint32 time = GDK_CURRENT_TIME)
{
    GdkWindow *target = window.get_window()->gobj();
    GdkDisplay *display = gdk_window_get_display(target);
    GdkEvent *event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.send_event = FALSE;
    event->key.time = time;
    event->key.state = state;
    event->key.keyval = keyval;
    GdkKeymapKey *keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                          &count) &&
        count > 0) {
        event->key.hardware_keycode = guint16(keys[0].keycode);
        event->key.group = guint8(keys[0].group);
    }
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// The window gets the keyboard focus, as from the window manager: without it GTK takes no
// widget for focused, and moving the focus with the arrow keys goes nowhere.
inline void giveFocus(Gtk::Window &window)
{
    GdkWindow *target = window.get_window()->gobj();
    GdkEvent *event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(target));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = TRUE;
    gdk_event_set_device(
        event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(target))));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// A press and its release.
inline void pressKey(Gtk::Window &window, guint keyval, GdkModifierType state = GdkModifierType(0))
{
    sendKeyEvent(window, GDK_KEY_PRESS, keyval, state);
    sendKeyEvent(window, GDK_KEY_RELEASE, keyval, state);
}

// A press and its release, and then whatever their handlers left ready on the main loop.
inline void pressKeyAndDrain(Gtk::Window &window, guint keyval,
                             GdkModifierType state = GdkModifierType(0))
{
    pressKey(window, keyval, state);
    drainEvents();
}

// Types UTF-8 text one character at a time.
inline void typeText(Gtk::Window &window, const std::string &text)
{
    for (const gunichar c : Glib::ustring(text))
        pressKey(window, gdk_unicode_to_keyval(c));
}

} // namespace trelvane::test
