// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TwipsFixed.h"

#include <gdkmm/pixbuf.h>
#include <gdkmm/rgba.h>
#include <gtkmm/eventbox.h>

namespace trelvane {

// A picture box: a sunken border two pixels wide around a client area of one colour, which shows
// a picture at its own size in its top-left corner; the picture's transparent ground lets the
// colour through. Controls placed in it go into client(), in twips from the client's corner.
// It takes the focus by Tab, not by a click.
class PictureBox : public Gtk::EventBox {
public:
    static constexpr int BorderWidth = 2;

    PictureBox(Glib::RefPtr<Gdk::Pixbuf> picture, const Gdk::RGBA &background);

    TwipsFixed &client() { return m_client; }
    const Gdk::RGBA &background() const { return m_background; }
    const Glib::RefPtr<Gdk::Pixbuf> &picture() const { return m_picture; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context> &cr) override;

private:
    Glib::RefPtr<Gdk::Pixbuf> m_picture;
    Gdk::RGBA m_background;
    TwipsFixed m_client;
};

} // namespace trelvane
