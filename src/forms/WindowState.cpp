// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowState.h"

#include "system/DisplayText.h"

#include <gdkmm/window.h>

#include <algorithm>
#include <array>

namespace trelvane {

namespace {

// Space between a window and the one it is placed against.
constexpr int Gap = 8;

struct Borders {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Borders bordersOf(const Gtk::Window &w)
{
    const PixelRect client = WindowState::clientArea(w);
    const PixelRect frame = WindowState::frame(w);
    return {client.x - frame.x, client.y - frame.y, frame.x + frame.width - client.x - client.width,
            frame.y + frame.height - client.y - client.height};
}

// The size that the window's client area has, or will get when it shows.
void clientSize(Gtk::Window &window, int &width, int &height)
{
    if (window.get_realized() && window.get_mapped()) {
        width = window.get_allocated_width();
        height = window.get_allocated_height();
    } else {
        window.get_size(width, height);
    }
}

bool inside(const PixelRect &r, const PixelRect &area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

// The frame moved the least that puts it within the area, its top left corner first.
PixelRect within(PixelRect r, const PixelRect &area)
{
    r.x = std::max(std::min(r.x, area.x + area.width - r.width), area.x);
    r.y = std::max(std::min(r.y, area.y + area.height - r.height), area.y);
    return r;
}

// Moves the window so that its frame, with those borders, lies there.
void moveFrame(Gtk::Window &window, const PixelRect &frame, const Borders &borders)
{
    window.set_gravity(Gdk::GRAVITY_STATIC);
    window.move(frame.x + borders.left, frame.y + borders.top);
}

// The borders the window has, or, before it is on the screen, those of the owner's frame.
Borders expectedBorders(const Gtk::Window &window, const Gtk::Window &owner)
{
    if (window.get_realized() && window.get_mapped())
        return bordersOf(window);
    return bordersOf(owner);
}

} // namespace

void WindowState::placeClientArea(Gtk::Window &w, const TwipsRect &screenTwips)
{
    const PixelRect place = screenTwips.toPixels();
    // Static gravity: the position is that of the client area, not of the frame around it.
    w.set_gravity(Gdk::GRAVITY_STATIC);
    w.move(place.x, place.y);
    w.set_default_size(place.width, place.height);
    if (w.get_realized())
        w.resize(place.width, place.height);
}

void WindowState::setSkipTaskbar(Gtk::Window &w, bool skip)
{
    w.set_skip_taskbar_hint(skip);
}

void WindowState::setCaption(Gtk::Window &w, const std::string &caption)
{
    w.set_title(DisplayText::shown(caption));
}

void WindowState::centreOver(Gtk::Window &window, Gtk::Window &owner)
{
    const Glib::RefPtr<const Gdk::Window> ownerWindow = owner.get_window();
    if (!ownerWindow)
        return;
    int ownerX = 0;
    int ownerY = 0;
    ownerWindow->get_origin(ownerX, ownerY);
    const int ownerWidth = owner.get_allocated_width();
    const int ownerHeight = owner.get_allocated_height();
    int width = 0;
    int height = 0;
    if (window.get_realized() && window.get_mapped()) {
        width = window.get_allocated_width();
        height = window.get_allocated_height();
    } else {
        // Before the first show this is the size the window will get.
        window.get_size(width, height);
    }
    window.set_gravity(Gdk::GRAVITY_STATIC);
    window.move(ownerX + (ownerWidth - width) / 2, ownerY + (ownerHeight - height) / 2);
}

PixelRect WindowState::clientArea(const Gtk::Window &w)
{
    const Glib::RefPtr<const Gdk::Window> window = w.get_window();
    if (!window)
        return {};
    int x = 0;
    int y = 0;
    window->get_origin(x, y);
    return {x, y, w.get_allocated_width(), w.get_allocated_height()};
}

PixelRect WindowState::frame(const Gtk::Window &w)
{
    const Glib::RefPtr<const Gdk::Window> window = w.get_window();
    if (!window)
        return {};
    Gdk::Rectangle rect;
    window->get_frame_extents(rect);
    return {rect.get_x(), rect.get_y(), rect.get_width(), rect.get_height()};
}

PixelRect WindowState::workArea(const Gtk::Window &w)
{
    GdkDisplay *display = gtk_widget_get_display(GTK_WIDGET(w.gobj()));
    GdkWindow *window = gtk_widget_get_window(GTK_WIDGET(w.gobj()));
    GdkMonitor *monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

void WindowState::placeBeside(Gtk::Window &window, const Gtk::Window &owner)
{
    if (!owner.get_window())
        return;
    const Borders borders = expectedBorders(window, owner);
    int width = 0;
    int height = 0;
    clientSize(window, width, height);
    const PixelRect area = workArea(owner);
    const PixelRect of = frame(owner);
    const int frameWidth = width + borders.left + borders.right;
    const int frameHeight = height + borders.top + borders.bottom;
    const std::array<PixelRect, 4> candidates = {{
        {of.x + of.width + Gap, of.y, frameWidth, frameHeight},
        {of.x - Gap - frameWidth, of.y, frameWidth, frameHeight},
        {of.x, of.y + of.height + Gap, frameWidth, frameHeight},
        {of.x, of.y - Gap - frameHeight, frameWidth, frameHeight},
    }};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Beside the owner, the window may slide along its side to fit.
        PixelRect placed = candidates[i];
        if (i < 2)
            placed.y = within(placed, area).y;
        else
            placed.x = within(placed, area).x;
        if (inside(placed, area)) {
            moveFrame(window, placed, borders);
            return;
        }
    }
    moveFrame(window,
              within({area.x + area.width, area.y + area.height, frameWidth, frameHeight}, area),
              borders);
}

void WindowState::placeInCorner(Gtk::Window &window, const Gtk::Window &owner,
                                const PixelRect &area, const std::optional<PixelRect> &leaveInView)
{
    const Borders borders = expectedBorders(window, owner);
    int width = 0;
    int height = 0;
    clientSize(window, width, height);
    const int frameWidth = width + borders.left + borders.right;
    const int frameHeight = height + borders.top + borders.bottom;
    const int left = area.x + Gap;
    const int right = area.x + area.width - Gap - frameWidth;
    const int top = area.y + Gap;
    const int bottom = area.y + area.height - Gap - frameHeight;
    const std::array<PixelRect, 4> corners = {{
        {right, top, frameWidth, frameHeight},
        {right, bottom, frameWidth, frameHeight},
        {left, top, frameWidth, frameHeight},
        {left, bottom, frameWidth, frameHeight},
    }};
    // Within the work area, and never above the area: what lies above it (a toolbar) stays in
    // view.
    PixelRect bounds = workArea(owner);
    const int boundsBottom = bounds.y + bounds.height;
    bounds.y = std::max(bounds.y, area.y);
    bounds.height = std::max(0, boundsBottom - bounds.y);
    PixelRect chosen = within(corners[0], bounds);
    for (const PixelRect &corner : corners) {
        const PixelRect placed = within(corner, bounds);
        if (!leaveInView || !placed.overlaps(*leaveInView)) {
            chosen = placed;
            break;
        }
    }
    moveFrame(window, chosen, borders);
}

} // namespace trelvane
