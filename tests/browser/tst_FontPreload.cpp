// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserWindow.h"

#include "forms/FontPreload.h"
#include "forms/FormsStyle.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace trelvane;

namespace {

// What Pango keeps a loaded fontset under, as far as a test can see it.
struct FontsetKey {
    std::string font;
    std::string language;
    double resolution;
    unsigned long fontOptions;

    // Lets std::set hold the keys. std::tie compares member by member, so two loads count as the
    // same key when font, language, resolution and options hash are equal, and a difference in
    // resolution alone makes another key.
    bool operator<(const FontsetKey &other) const
    {
        return std::tie(font, language, resolution, fontOptions) <
               std::tie(other.font, other.language, other.resolution, other.fontOptions);
    }
};

struct FontsetLoad {
    std::thread::id thread;
    FontsetKey key;
};

// Guards loads, which recordLoad fills from the preloading thread as well as from the test's own.
std::mutex loadsLock;
std::vector<FontsetLoad> loads;

// Empties the record as it returns it, so a second call gives what was loaded since the first. The
// test relies on this to tell preloaded fontsets from those the window asks for.
std::vector<FontsetLoad> takeLoads()
{
    const std::lock_guard<std::mutex> lock(loadsLock);
    return std::exchange(loads, {});
}

PangoFontset *(*loadFontsetOfCairoMap)(PangoFontMap *, PangoContext *, const PangoFontDescription *,
                                       PangoLanguage *);

PangoFontset *recordLoad(PangoFontMap *map, PangoContext *context,
                         const PangoFontDescription *description, PangoLanguage *language)
{
    char *font = pango_font_description_to_string(description);
    const cairo_font_options_t *options = pango_cairo_context_get_font_options(context);
    // Pango may pass no language, and a std::string cannot be built from a null pointer.
    const char *languageName = language ? pango_language_to_string(language) : "";
    FontsetLoad load{std::this_thread::get_id(),
                     {font, languageName, pango_cairo_context_get_resolution(context),
                      options ? cairo_font_options_hash(options) : 0}};
    g_free(font);
    {
        // Held for the push alone, so the real load below, which may be slow, runs without the
        // lock.
        const std::lock_guard<std::mutex> lock(loadsLock);
        loads.push_back(std::move(load));
    }
    return loadFontsetOfCairoMap(map, context, description, language);
}

// Pango's own cairo font map, noting each fontset loaded through it.
GType recordingFontMapType()
{
    // A type name can be registered once in a process, hence the static. The temporary map is
    // created just to learn the concrete type of the platform's cairo font map, which becomes the
    // parent.
    static const GType type = [] {
        PangoFontMap *cairoMap = pango_cairo_font_map_new();
        const GType parent = G_OBJECT_TYPE(cairoMap);
        g_object_unref(cairoMap);
        GTypeQuery query;
        g_type_query(parent, &query);
        return g_type_register_static_simple(
            parent, "TrelvaneTestRecordingFontMap", query.class_size,
            [](gpointer typeClass, gpointer) {
                PangoFontMapClass *mapClass = PANGO_FONT_MAP_CLASS(typeClass);
                // The parent's function has to be saved before it is replaced, as recordLoad ends
                // by calling it.
                loadFontsetOfCairoMap = mapClass->load_fontset;
                mapClass->load_fontset = recordLoad;
            },
            query.instance_size, nullptr, GTypeFlags(0));
    }();
    return type;
}

} // namespace

// The fonts the browser window measures its controls with, up to its first frame, are all in
// the font map already, loaded on another thread.
TEST(FontPreload, LoadsOnAThreadOfItsOwnEveryFontsetTheBrowserWindowNeedsToShow)
{
    PangoFontMap *map = PANGO_FONT_MAP(g_object_new(recordingFontMapType(), nullptr));
    // Set before the styles and the preload, so that both meet the recording map.
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    FormsStyle::install(frmBrowser::styleSheets());
    {
        FontPreload preload(frmBrowser::firstFrameTexts());
        preload.finish();
    }
    std::set<FontsetKey> preloaded;
    for (const FontsetLoad &load : takeLoads()) {
        EXPECT_NE(load.thread, std::this_thread::get_id()) << load.key.font;
        preloaded.insert(load.key);
    }
    EXPECT_FALSE(preloaded.empty());

    std::vector<FontsetLoad> beforeMap;
    BrowserWindow window;
    window.form->signal_map().connect([&] { beforeMap = takeLoads(); }, false);
    ASSERT_TRUE(window.load());
    EXPECT_FALSE(beforeMap.empty());
    for (const FontsetLoad &load : beforeMap) {
        EXPECT_TRUE(preloaded.count(load.key))
            << load.key.font << " at " << load.key.resolution << " dpi, " << load.key.language;
    }

    // The form goes before the map whose fonts it uses.
    window.form.reset();
    pango_cairo_font_map_set_default(nullptr);
    g_object_unref(map);
}
