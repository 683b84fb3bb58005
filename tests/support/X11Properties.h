// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the X server holds for a window: its text, atom-list and number-list properties, read back
// from the server with a round trip, not from GTK's own copy. Link PkgConfig::X11.
//
// Include this after gtest and gmock: Xlib defines None, Bool and Status as macros, which would
// rename their names.
//
//     EXPECT_EQ(textProperty(window, "_NET_WM_NAME", "UTF8_STRING"), "Pagina A");
//     EXPECT_TRUE(hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));

#include <gtkmm/window.h>

#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace trelvane::test {

inline Display *xDisplay()
{
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// The window must be realized.
inline Window xWindow(Gtk::Window &window)
{
    return gdk_x11_window_get_xid(window.get_window()->gobj());
}

inline Atom xAtom(const char *name)
{
    return XInternAtom(xDisplay(), name, False);
}

// An 8-bit property of that type ("STRING", "UTF8_STRING") as bytes, or nothing when the window
// has none of that type.
inline std::optional<std::string> textProperty(Gtk::Window &window, const char *name,
                                               const char *type)
{
    const Atom wanted = xAtom(type);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(xDisplay(), xWindow(window), xAtom(name), 0, 65536, False, wanted,
                           &actualType, &format, &count, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::string> result;
    if (actualType == wanted && format == 8)
        result = std::string(reinterpret_cast<const char *>(data), count);
    if (data)
        XFree(data);
    return result;
}

// The values of a 32-bit property of that type (XA_ATOM, XA_CARDINAL, XA_WINDOW) of the X window,
// in order; empty when it has none of that type.
inline std::vector<unsigned long> property32(Window id, const char *name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> result;
    if (XGetWindowProperty(xDisplay(), id, xAtom(name), 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        actualType == type && format == 32) {
        // Format 32 comes as longs, whatever their size.
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        result.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return result;
}

// A CARDINAL[] property, such as the frame's _NET_FRAME_EXTENTS (left, right, top, bottom).
inline std::vector<unsigned long> cardinalsProperty(Gtk::Window &window, const char *name)
{
    return property32(xWindow(window), name, XA_CARDINAL);
}

// The names of the atoms in an ATOM[] property, in order; empty when there is none.
inline std::vector<std::string> atomsProperty(Gtk::Window &window, const char *name)
{
    std::vector<std::string> result;
    for (const unsigned long atom : property32(xWindow(window), name, XA_ATOM)) {
        char *atomName = XGetAtomName(xDisplay(), Atom(atom));
        result.push_back(atomName ? atomName : "");
        if (atomName)
            XFree(atomName);
    }
    return result;
}

inline bool hasAtom(Gtk::Window &window, const char *property, const char *atomName)
{
    const std::vector<std::string> atoms = atomsProperty(window, property);
    return std::find(atoms.begin(), atoms.end(), atomName) != atoms.end();
}

// The caption as the window manager and the taskbar read it: WM_NAME and _NET_WM_NAME both.
// WM_NAME is Latin-1 (GTK writes it so when the text fits, compound text otherwise), so only
// _NET_WM_NAME is compared for text beyond ASCII.
inline bool captionIs(Gtk::Window &window, const std::string &caption)
{
    if (textProperty(window, "_NET_WM_NAME", "UTF8_STRING") != caption)
        return false;
    const bool ascii =
        std::all_of(caption.begin(), caption.end(), [](char c) { return (unsigned char)c < 0x80; });
    return !ascii || textProperty(window, "WM_NAME", "STRING") == caption;
}

} // namespace trelvane::test
