// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WaitUntil.h"

#include "web/WebKitBrowser.h"

#include <gtkmm/container.h>
#include <webkit2/webkit2.h>

namespace trelvane::test {

// The control makes the engine's view once its window shows, and starts the web process with
// an empty document: true once the view is there and that document has loaded.
inline bool waitForEngineStarted(WebKitBrowser &browser)
{
    return waitUntil([&] {
               return !dynamic_cast<Gtk::Container &>(browser.widget()).get_children().empty();
           }) &&
           waitUntil([&] { return !webkit_web_view_is_loading(browser.view()); });
}

} // namespace trelvane::test
