// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormsStyle.h"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <string>

namespace trelvane {

namespace {

// 8 points at 96 dots per inch, in pixels: the stored sizes are in pixels at 96 dpi, so the font
// keeps to them whatever resolution the screen reports.
constexpr const char *Css = R"css(
.trelvane-form {
    font-family: "Liberation Sans", Arimo, Arial, "Nimbus Sans", sans-serif;
    font-size: 10.6667px;
    font-weight: normal;
    font-style: normal;
    font-stretch: normal;
}
.trelvane-form button {
    min-height: 0;
    min-width: 0;
    padding: 3px 6px;
}
.trelvane-form checkbutton {
    min-height: 0;
    padding: 0;
}
.trelvane-form checkbutton check {
    margin: 0 4px 0 0;
}
)css";

// The sheets on the screen, known by their text's address.
std::vector<const char *> &sheetsOnScreen()
{
    static std::vector<const char *> sheets;
    return sheets;
}

bool isOnScreen(const char *css)
{
    const std::vector<const char *> &sheets = sheetsOnScreen();
    return std::find(sheets.begin(), sheets.end(), css) != sheets.end();
}

bool addProvider(const std::string &css)
{
    const Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default();
    if (!screen)
        return false;
    const Glib::RefPtr<Gtk::CssProvider> provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
}

} // namespace

void FormsStyle::install(const std::vector<const char *> &sheets)
{
    if (isOnScreen(Css))
        return;
    std::vector<const char *> added = {Css};
    for (const char *sheet : sheets) {
        if (!isOnScreen(sheet) && std::find(added.begin(), added.end(), sheet) == added.end())
            added.push_back(sheet);
    }
    // Later rules win, as a later provider of the same priority would.
    std::string css;
    for (const char *sheet : added)
        css += sheet;
    if (!addProvider(css))
        return;
    sheetsOnScreen().insert(sheetsOnScreen().end(), added.begin(), added.end());
}

bool FormsStyle::addToScreen(const char *css)
{
    if (isOnScreen(css))
        return true;
    if (!addProvider(css))
        return false;
    sheetsOnScreen().push_back(css);
    return true;
}

void FormsStyle::addTo(Gtk::Widget &widget)
{
    widget.get_style_context()->add_class(StyleClass);
}

} // namespace trelvane
