// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/WebEngine.h"

#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

namespace trelvane::test {

// A bare view on the application's engine context (its sandbox on), shown in a window of
// 640 × 480: for tests of the engine itself, without the browser control around it. The view
// goes with the window, before the engine.
struct BareView {
    BareView()
        : engine("trelvane")
        , view(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(),
                                            "settings", engine.settings(), nullptr)))
    {
        window.set_default_size(640, 480);
        window.add(*Glib::wrap(GTK_WIDGET(view)));
        window.show_all();
    }

    WebEngine engine;
    WebKitWebView *view;
    Gtk::Window window;
};

} // namespace trelvane::test
