// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormsTesting.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

namespace trelvane::test {

// Checks on real windows that return a readable failure instead of a bare false. Positions are
// translated to the window's corner and sizes come from the allocation, so the window must be
// shown and laid out first. The two waits at the end look at X properties set by the window
// manager, since a window may still move until it has its frame.
testing::AssertionResult liesAt(Gtk::Widget &control, Gtk::Window &window, const PixelRect &place)
{
    int x = 0;
    int y = 0;
    if (!control.translate_coordinates(window, 0, 0, x, y))
        return testing::AssertionFailure() << control.get_name() << " is not in the window";
    const PixelRect at{x, y, control.get_allocated_width(), control.get_allocated_height()};
    if (at != place)
        return testing::AssertionFailure()
               << control.get_name() << " lies at " << at << ", not at " << place;
    return testing::AssertionSuccess();
}

testing::AssertionResult showsWhole(Gtk::Widget &control, Gtk::Window &window)
{
    const std::string name = control.get_name();
    const int width = control.get_allocated_width();
    const int height = control.get_allocated_height();
    int x = 0;
    int y = 0;
    if (!control.translate_coordinates(window, 0, 0, x, y))
        return testing::AssertionFailure() << name << " is not in the window";
    // Touching the edge is allowed: in a window 200 wide, a control at 150 with width 50 ends at
    // 200 and passes, at 151 it fails.
    if (x < 0 || y < 0 || x + width > window.get_allocated_width() ||
        y + height > window.get_allocated_height())
        return testing::AssertionFailure()
               << name << " at " << x << "," << y << " " << width << "x" << height
               << " leaves the window " << window.get_allocated_width() << "x"
               << window.get_allocated_height();
    // A label is judged by its laid out text, because wrapping could make it fit its place and yet
    // break a line.
    if (auto *label = dynamic_cast<Gtk::Label *>(&control)) {
        const Glib::RefPtr<Pango::Layout> layout = label->get_layout();
        int textWidth = 0;
        int textHeight = 0;
        layout->get_pixel_size(textWidth, textHeight);
        const std::string text = label->get_text();
        // One line more than there are line breaks, so "a\nb" may take two; a third would come
        // from wrapping.
        const int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
        if (layout->get_line_count() != lines || textWidth > width || textHeight > height)
            return testing::AssertionFailure()
                   << name << " \"" << text << "\" needs " << textWidth << "x" << textHeight
                   << " on " << layout->get_line_count() << " lines, has " << width << "x"
                   << height;
        return testing::AssertionSuccess();
    }
    int minimum = 0;
    int naturalWidth = 0;
    int naturalHeight = 0;
    control.get_preferred_width(minimum, naturalWidth);
    // The height is asked for the width the control really has. Only the natural sizes count
    // below; the minimum is overwritten and not used.
    control.get_preferred_height_for_width(width, minimum, naturalHeight);
    std::string caption;
    // Check boxes are buttons too, so their caption also appears in the message.
    if (auto *button = dynamic_cast<Gtk::Button *>(&control))
        caption = button->get_label();
    if (naturalWidth > width || naturalHeight > height)
        return testing::AssertionFailure()
               << name << " \"" << caption << "\" needs " << naturalWidth << "x" << naturalHeight
               << ", has " << width << "x" << height;
    return testing::AssertionSuccess();
}

bool waitForWindowManager()
{
    return waitUntil([] {
        // A window manager that follows EWMH puts the id of one window of its own in this property
        // of the root window.
        return property32(DefaultRootWindow(xDisplay()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
                   .size() == 1;
    });
}

bool waitUntilManaged(Gtk::Window &window)
{
    // The property holds four numbers, the frame's left, right, top and bottom widths.
    return waitUntil([&] { return cardinalsProperty(window, "_NET_FRAME_EXTENTS").size() == 4; });
}

} // namespace trelvane::test
