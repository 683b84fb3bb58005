// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontPreload.h"

#include "FormsStyle.h"

#include <gtkmm/label.h>
#include <pango/pangocairo.h>

#include <array>
#include <system_error>

namespace trelvane {

namespace {

// A context that loads what the control's would: Pango caches the fonts it loads under the
// context's font, language, resolution, font options and matrix.
PangoContext *contextLike(Gtk::Widget &control)
{
    PangoContext *gtkContext = control.get_pango_context()->gobj();
    PangoContext *context = pango_font_map_create_context(pango_context_get_font_map(gtkContext));
    pango_context_set_font_description(context, pango_context_get_font_description(gtkContext));
    pango_context_set_language(context, pango_context_get_language(gtkContext));
    pango_context_set_base_dir(context, pango_context_get_base_dir(gtkContext));
    pango_context_set_matrix(context, pango_context_get_matrix(gtkContext));
    pango_cairo_context_set_resolution(context, pango_cairo_context_get_resolution(gtkContext));
    pango_cairo_context_set_font_options(context, pango_cairo_context_get_font_options(gtkContext));
    return context;
}

void load(PangoContext *context, const std::vector<std::string> &texts)
{
    // An entry is as high as the font's metrics say; a label as wide as its text.
    pango_font_metrics_unref(pango_context_get_metrics(context, nullptr, nullptr));
    PangoLayout *layout = pango_layout_new(context);
    for (const std::string &text : texts) {
        pango_layout_set_text(layout, text.data(), int(text.size()));
        pango_layout_get_extents(layout, nullptr, nullptr);
    }
    g_object_unref(layout);
}

} // namespace

FontPreload::FontPreload(std::vector<std::string> texts)
{
    // GTK's own font too: some controls measure a text as they are made, before they can be
    // given the forms' style.
    Gtk::Label gtkControl;
    Gtk::Label formsControl;
    FormsStyle::addTo(formsControl);
    const std::array<PangoContext *, 2> contexts = {contextLike(formsControl),
                                                    contextLike(gtkControl)};
    try {
        m_thread = std::thread([contexts, texts = std::move(texts)] {
            for (PangoContext *context : contexts) {
                load(context, texts);
                g_object_unref(context);
            }
        });
    } catch (const std::system_error &) {
        // No thread to spare: GTK loads the fonts itself when it first measures a text.
        for (PangoContext *context : contexts)
            g_object_unref(context);
    }
}

FontPreload::~FontPreload()
{
    finish();
}

void FontPreload::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace trelvane
