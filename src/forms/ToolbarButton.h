// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/image.h>
#include <gtkmm/toolbutton.h>

#include <string>

namespace trelvane {

// A toolbar push button that shows an image and no caption, with a tool tip, and carries the
// key by which a click handler tells the buttons apart.
class ToolbarButton : public Gtk::ToolButton {
public:
    ToolbarButton(std::string key, const std::string &toolTip,
                  const Glib::RefPtr<Gdk::Pixbuf> &image);

    const std::string &key() const { return m_key; }
    Glib::RefPtr<const Gdk::Pixbuf> image() const { return m_image.get_pixbuf(); }

private:
    std::string m_key;
    Gtk::Image m_image;
};

} // namespace trelvane
