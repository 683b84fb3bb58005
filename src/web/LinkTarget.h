// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <cstddef>
#include <string>

namespace trelvane {

// The target of the link under the pointer, in a small label over the bottom left corner of the
// page, as desktop browsers show it; hidden as soon as the pointer is over no link. The label
// takes no input: the page under it still gets the pointer. It moves to the bottom right corner
// while the pointer is where it would stand, so that it never covers the link it names.
class LinkTarget {
public:
    LinkTarget();
    LinkTarget(const LinkTarget &) = delete;
    LinkTarget &operator=(const LinkTarget &) = delete;

    // Holds the page's view, under the label.
    Gtk::Overlay &overlay() { return m_overlay; }

    // The pointer is over a link to uri, or over no link when uri is empty.
    void pointAt(const std::string &uri);
    // Where the pointer is over the page, from its top left corner.
    void pointerMoved(double x, double y);
    void hide();

    // A link's address as the label shows it: as a person reads it, in the form of all outside
    // text shown (no control character, no mark of direction that could make it read as
    // another address), shortened in the middle past LongestText characters.
    static std::string textOf(const std::string &uri);
    static constexpr std::size_t LongestText = 300;
    // The label is at most about this many characters wide, and never wider than the page.
    static constexpr int MostCharactersWide = 100;

    // The label's style sheet, which the first label shown adds to the screen unless it is
    // there already (FormsStyle::install): GTK then works out the look of every widget again.
    static const char *styleSheet();

private:
    void makeLabel();
    bool pointerIsUnderTheLabel() const;

    Gtk::Overlay m_overlay;
    Gtk::Label *m_label = nullptr;
    double m_pointerX = -1;
    double m_pointerY = -1;
};

} // namespace trelvane
