// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Twips.h"

#include <gtkmm/window.h>

#include <optional>
#include <string>

namespace trelvane {

// Where a top-level window sits and how the window manager presents it. Places are those of the
// client area, the part of the window inside its frame.
class WindowState {
public:
    // Puts the client area exactly at that place on the screen, at that size. Call before show.
    static void placeClientArea(Gtk::Window &w, const TwipsRect &screenTwips);
    // Whether the window has no button in the taskbar. Call before show.
    static void setSkipTaskbar(Gtk::Window &w, bool skip);
    // Sets the caption as plain text, in the form in which outside text is shown (DisplayText);
    // an empty caption stays empty instead of showing the program's name.
    static void setCaption(Gtk::Window &w, const std::string &caption);
    // Centres the window's client area over the owner's client area, where the owner is on the
    // screen now. Call when the owner is shown and before the window is.
    static void centreOver(Gtk::Window &window, Gtk::Window &owner);
    // The client area's place on the screen, in pixels; all zero for a window not realized.
    static PixelRect clientArea(const Gtk::Window &w);
    // The window's frame on the screen: the client area and the window manager's border round
    // it; the client area alone where there is no border.
    static PixelRect frame(const Gtk::Window &w);
    // The part of the screen that windows may cover (the screen less its panels), on the monitor
    // that shows the window.
    static PixelRect workArea(const Gtk::Window &w);

    // Places the window beside the owner, which shows: to its right, or else to its left, below
    // or above it, whichever fits first on the owner's work area; where none does, in the work
    // area's bottom right corner. Call before the window shows; its frame is taken to be as wide
    // as the owner's.
    static void placeBeside(Gtk::Window &window, const Gtk::Window &owner);
    // Places the window in a corner of an area of the owner's (a control, on the screen): the top
    // right one, or else the bottom right, top left or bottom left, the first where the window
    // does not cover what it must leave in view; always within the area's top and the work area.
    static void placeInCorner(Gtk::Window &window, const Gtk::Window &owner, const PixelRect &area,
                              const std::optional<PixelRect> &leaveInView = std::nullopt);
};

} // namespace trelvane
