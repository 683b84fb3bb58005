#pragma once

#include "Twips.h"

#include <gtkmm/window.h>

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
};

} // namespace trelvane
