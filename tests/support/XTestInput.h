// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keys and clicks through the X server, as from a person's keyboard and mouse (XTest): a key goes
// to whatever window has the keyboard focus at that moment, a click to whatever lies under the
// pointer. Nothing here chooses the window. Link PkgConfig::XTST and PkgConfig::X11; such tests
// run alone on their display (XTEST or WM).
//
// Include this after gtest and gmock: Xlib defines None, Bool and Status as macros, which would
// rename their names.
//
//     xtest::press(XK_i, {XK_Alt_L});           // Alt+I
//     xtest::type("127.0.0.1:8000/a.html");
//     xtest::press(XK_Return);
//     xtest::click(button);                     // the middle of a widget on the screen

#include <gtkmm/widget.h>

#include <gdk/gdkx.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace trelvane::test::xtest {

inline Display *display()
{
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

inline void sendKey(KeyCode code, bool down)
{
    XTestFakeKeyEvent(display(), code, down ? True : False, CurrentTime);
}

// One key with its modifiers held (XK_Shift_L, XK_Control_L, XK_Alt_L); Shift is added for a
// symbol that needs it.
inline void press(KeySym symbol, std::initializer_list<KeySym> modifiers = {})
{
    Display *d = display();
    const KeyCode code = XKeysymToKeycode(d, symbol);
    if (code == 0)
        throw std::invalid_argument("no key types " + std::to_string(symbol));
    const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != symbol;
    for (const KeySym modifier : modifiers)
        sendKey(XKeysymToKeycode(d, modifier), true);
    if (shifted)
        sendKey(XKeysymToKeycode(d, XK_Shift_L), true);
    sendKey(code, true);
    sendKey(code, false);
    if (shifted)
        sendKey(XKeysymToKeycode(d, XK_Shift_L), false);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
        sendKey(XKeysymToKeycode(d, *m), false);
    XFlush(d);
}

// Printable ASCII, a key at a time.
inline void type(const std::string &text)
{
    for (const char c : text)
        press(KeySym((unsigned char)c));
}

// A click of the first button at that place on the screen.
inline void clickAt(int x, int y)
{
    Display *d = display();
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

// A click of the first button in the middle of the widget, where it is on the screen now.
inline void click(Gtk::Widget &widget)
{
    int x = 0;
    int y = 0;
    widget.get_window()->get_origin(x, y);
    const Gtk::Allocation place = widget.get_allocation();
    if (!widget.get_has_window()) {
        x += place.get_x();
        y += place.get_y();
    }
    clickAt(x + place.get_width() / 2, y + place.get_height() / 2);
}

} // namespace trelvane::test::xtest
