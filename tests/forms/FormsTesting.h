#pragma once

// What the window tests share: finding controls by name, keys sent in-process, what the X server
// holds for a window, and pictures of what a widget draws.

#include "WaitUntil.h"

#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/container.h>
#include <gtkmm/window.h>

#include <gtk/gtk.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/Twips.h"

namespace trelvane {

inline std::ostream &operator<<(std::ostream &out, const PixelRect &r)
{
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

} // namespace trelvane

namespace trelvane::test {

inline Gtk::Widget *findWidget(Gtk::Widget &root, const std::string &name)
{
    if (root.get_name() == name)
        return &root;
    if (auto *container = dynamic_cast<Gtk::Container *>(&root)) {
        for (Gtk::Widget *child : container->get_children()) {
            if (Gtk::Widget *found = findWidget(*child, name))
                return found;
        }
    }
    return nullptr;
}

template <typename T> T &named(Gtk::Widget &root, const std::string &name)
{
    auto *found = dynamic_cast<T *>(findWidget(root, name));
    if (!found)
        throw std::runtime_error("no control named " + name);
    return *found;
}

// A key press and release as the X server would deliver them to the window.
inline void sendKey(Gtk::Window &window, guint keyval, guint state = 0)
{
    GdkWindow *target = window.get_window()->gobj();
    GdkDisplay *display = gdk_window_get_display(target);
    GdkDevice *keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    GdkKeymapKey *keys = nullptr;
    gint count = 0;
    guint16 keycode = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                          &count) &&
        count > 0)
        keycode = guint16(keys[0].keycode);
    g_free(keys);
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent *event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = FALSE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = state;
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        event->key.length = 0;
        event->key.string = g_strdup("");
        gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    drainEvents();
}

inline void sendAltKey(Gtk::Window &window, guint keyval)
{
    sendKey(window, keyval, GDK_MOD1_MASK);
}

// Shows the window and waits until it is on the screen and laid out.
inline bool showAndWait(Gtk::Window &window)
{
    window.show();
    return waitUntil([&] {
        return window.get_mapped() && window.get_window() && window.get_window()->is_viewable() &&
               window.get_allocated_width() > 1;
    });
}

// The atoms' names in the window's _NET_WM_STATE, as the X server holds them.
std::vector<std::string> netWmState(Gtk::Window &window);
// A text property of the window as the X server holds it; false when there is none.
bool textProperty(Gtk::Window &window, const char *property, std::string &value);

// Waits until a window manager runs on the display.
bool waitForWindowManager();
// Waits until the window manager has put its frame round the window, so that the window is where
// it will stay.
bool waitUntilManaged(Gtk::Window &window);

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
