#include "WindowState.h"

#include "system/DisplayText.h"

#include <gdkmm/window.h>

namespace trelvane {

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

} // namespace trelvane
