// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFrame.h"

#include "WindowState.h"

#include <gtkmm/stylecontext.h>
#include <gtkmm/window.h>

#include <algorithm>

namespace trelvane {

namespace {

// Beside the title the frame holds its buttons (menu, close, and such) and margins: room for four
// buttons of a window manager's usual themes.
constexpr int FrameButtonsWidth = 4 * 24 + 16;

void widenForTitle(Gtk::Window &window)
{
    const Glib::ustring title = window.get_title();
    if (title.empty())
        return;
    // Window managers draw titles bold, in a font no larger than the program's own.
    Pango::FontDescription font = window.get_style_context()->get_font();
    font.set_weight(Pango::WEIGHT_BOLD);
    const Glib::RefPtr<Pango::Layout> layout = window.create_pango_layout(title);
    layout->set_font_description(font);
    int titleWidth = 0;
    int titleHeight = 0;
    layout->get_pixel_size(titleWidth, titleHeight);
    const int limit = WindowState::workArea(window).width / 2;
    const int wanted = std::min(titleWidth + FrameButtonsWidth, limit);
    int width = 0;
    int height = 0;
    window.get_size_request(width, height);
    if (wanted > width)
        window.set_size_request(wanted, height);
}

} // namespace

void DialogFrame::fitTitle(Gtk::Window &window)
{
    window.property_title().signal_changed().connect(
        sigc::track_obj([&window] { widenForTitle(window); }, window));
    widenForTitle(window);
}

void DialogFrame::apply(Gtk::Window &window, bool resizable)
{
    const Glib::RefPtr<Gdk::Window> frame = window.get_window();
    if (!frame)
        return;
    if (resizable) {
        frame->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_RESIZE | Gdk::FUNC_CLOSE);
        frame->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_RESIZEH | Gdk::DECOR_TITLE |
                               Gdk::DECOR_MENU);
    } else {
        frame->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE);
        frame->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_TITLE | Gdk::DECOR_MENU);
    }
}

void DialogFrame::closeOnly(Gtk::Window &window, bool resizable)
{
    window.signal_realize().connect(
        sigc::track_obj([&window, resizable] { apply(window, resizable); }, window));
    if (window.get_realized())
        apply(window, resizable);
}

} // namespace trelvane
