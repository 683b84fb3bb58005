// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window tests share beyond tests/support: windows shown and managed, controls in
// their places and whole, and pictures of what a widget draws. Keys and X properties are in
// KeyInput.h and X11Properties.h, controls by name in FindWidget.h.

#include "FindWidget.h"
#include "WaitUntil.h"

#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <gtk/gtk.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "forms/Twips.h"

namespace trelvane {

inline std::ostream &operator<<(std::ostream &out, const PixelRect &r)
{
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

} // namespace trelvane

namespace trelvane::test {

// Shows the window and waits until it is on the screen and laid out.
inline bool showAndWait(Gtk::Window &window)
{
    window.show();
    return waitUntil([&] {
        return window.get_mapped() && window.get_window() && window.get_window()->is_viewable() &&
               window.get_allocated_width() > 1;
    });
}

// Waits until a window manager runs on the display.
bool waitForWindowManager();
// Waits until the window manager has put its frame round the window, so that the window is where
// it will stay.
bool waitUntilManaged(Gtk::Window &window);

// The control's allocation, from the window's corner, is that place.
testing::AssertionResult liesAt(Gtk::Widget &control, Gtk::Window &window, const PixelRect &place);

// The control's text shows whole: a label's text fits its place on one line (or on the lines
// its text asks for), a button's or check box's natural size fits its allocation, and the control
// lies inside the window's client area.
testing::AssertionResult showsWhole(Gtk::Widget &control, Gtk::Window &window);

// What the widget draws, as a picture of its allocation.
inline Cairo::RefPtr<Cairo::ImageSurface> picture(Gtk::Widget &widget)
{
    // Drawn once on the screen, the widget has been laid out again after any change.
    bool drawn = false;
    sigc::connection seen = widget.signal_draw().connect(
        [&drawn](const Cairo::RefPtr<Cairo::Context> &) {
            drawn = true;
            return false;
        },
        true);
    widget.queue_draw();
    waitUntil([&] { return drawn; });
    seen.disconnect();
    const auto surface = Cairo::ImageSurface::create(
        Cairo::FORMAT_RGB24, widget.get_allocated_width(), widget.get_allocated_height());
    const auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(widget.gobj(), cr->cobj());
    surface->flush();
    return surface;
}

struct Rgb {
    int red, green, blue;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline Rgb pixel(const Cairo::RefPtr<Cairo::ImageSurface> &surface, int x, int y)
{
    const unsigned char *row = surface->get_data() + y * surface->get_stride();
    std::uint32_t value = 0;
    std::memcpy(&value, row + 4 * x, 4);
    return {int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)};
}

inline std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "rgb(" << c.red << "," << c.green << "," << c.blue << ")";
}

} // namespace trelvane::test
