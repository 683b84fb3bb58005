#include "FormsTesting.h"

#include <gdk/gdkx.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace trelvane::test {

namespace {

Display *xDisplay(Gtk::Window &window)
{
    return GDK_WINDOW_XDISPLAY(window.get_window()->gobj());
}

} // namespace

// The atoms' names in the window's _NET_WM_STATE, as the X server holds them.
std::vector<std::string> netWmState(Gtk::Window &window)
{
    Display *display = xDisplay(window);
    XSync(display, False);
    const Window id = GDK_WINDOW_XID(window.get_window()->gobj());
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(display, id, XInternAtom(display, "_NET_WM_STATE", False), 0, 1024,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char *name = XGetAtomName(display, atoms[i]);
            names.emplace_back(name ? name : "");
            XFree(name);
        }
    }
    if (data)
        XFree(data);
    return names;
}

// A text property of the window as the X server holds it; false when there is none.
bool textProperty(Gtk::Window &window, const char *property, std::string &value)
{
    Display *display = xDisplay(window);
    XSync(display, False);
    const Window id = GDK_WINDOW_XID(window.get_window()->gobj());
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const bool found =
        XGetWindowProperty(display, id, XInternAtom(display, property, False), 0, 65536, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        type != None;
    value = found && data ? std::string(reinterpret_cast<const char *>(data), count) : "";
    if (data)
        XFree(data);
    return found;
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
    if (x < 0 || y < 0 || x + width > window.get_allocated_width() ||
        y + height > window.get_allocated_height())
        return testing::AssertionFailure()
               << name << " at " << x << "," << y << " " << width << "x" << height
               << " leaves the window " << window.get_allocated_width() << "x"
               << window.get_allocated_height();
    if (auto *label = dynamic_cast<Gtk::Label *>(&control)) {
        const Glib::RefPtr<Pango::Layout> layout = label->get_layout();
        int textWidth = 0;
        int textHeight = 0;
        layout->get_pixel_size(textWidth, textHeight);
        const std::string text = label->get_text();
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
    control.get_preferred_height_for_width(width, minimum, naturalHeight);
    std::string caption;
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
    Display *display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    return waitUntil([&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const bool found =
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success &&
            type == XA_WINDOW && count == 1;
        if (data)
            XFree(data);
        return found;
    });
}

bool waitUntilManaged(Gtk::Window &window)
{
    std::string extents;
    return waitUntil([&] { return textProperty(window, "_NET_FRAME_EXTENTS", extents); });
}

} // namespace trelvane::test
