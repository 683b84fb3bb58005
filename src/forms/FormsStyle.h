// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/widget.h>

#include <vector>

namespace trelvane {

// The look of the forms runtime's controls: a small sans-serif font and narrow button padding, so
// that captions fit whole in the places and sizes the windows store for them. It applies to
// windows (and their controls) that carry the style class, never to web content.
class FormsStyle {
public:
    static constexpr const char *StyleClass = "trelvane-form";

    // Installs the style on the default screen, followed by the other sheets given; later calls
    // do nothing. One provider for all: for each provider added to the screen GTK works out the
    // look of everything again, even before the first widget.
    static void install(const std::vector<const char *> &sheets = {});
    // Adds the style sheet to the default screen, above the theme, unless it is already there;
    // false when there is no screen.
    static bool addToScreen(const char *css);
    // Gives the widget and everything inside it the style.
    static void addTo(Gtk::Widget &widget);
};

} // namespace trelvane
