// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sigc++/signal.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace trelvane {

// The one engine context of the application, set up as a careful browser: web processes in
// the sandbox, website data (cookies included) kept under the application's own data and cache
// directories, Italian first in Accept-Language, no accelerated compositing where GL renders
// in software, spelling checked in text fields (Italian and the languages of the user's
// locale) once the user first works in a page, and downloads that never replace an existing
// file. Views take their context and settings from here. Downloads go to whoever listens to
// signal_downloadStarted, which names them; with no one listening, a download is cancelled.
class WebEngine {
public:
    // The application's name names its data and cache directories.
    explicit WebEngine(const std::string &appName);
    ~WebEngine();
    WebEngine(const WebEngine &) = delete;
    WebEngine &operator=(const WebEngine &) = delete;

    // Made when first asked for, by the first view once the window has shown: making it probes
    // the display's GL, a sixth of a second where GL renders in software, which the window's
    // first frame does not need.
    WebKitWebContext *context();
    bool started() const { return m_context != nullptr; }
    // Shared by every view of this context.
    WebKitSettings *settings();

    bool sandboxed();

    // Turns the spell checker on, with its dictionaries, when it is not yet. Loading them holds
    // the main loop for a tenth of a second or more and takes some megabytes, which neither the
    // window's first frame nor a page that is only read needs: a view calls this when the user
    // first clicks or types in it.
    void checkSpelling();
    bool checksSpelling() const { return m_checksSpelling; }
    // False when the views composite without the GPU (hardware acceleration policy NEVER).
    bool compositing() const { return m_compositing; }
    const std::string &dataDirectory() const { return m_dataDirectory; }
    const std::string &cacheDirectory() const { return m_cacheDirectory; }

    // Whether to composite with GL: TRELVANE_COMPOSITING=on|off decides when set, otherwise
    // only where GL renders on a GPU.
    static bool wantsCompositing();
    // The spell checker's languages, best first: Italian, then each language of the locale
    // names given (GLib's g_get_language_names(): "de_DE.UTF-8", "de_DE", "de", "C"), without
    // codeset or modifier, once each. Those without a dictionary are left out by the engine.
    static std::vector<std::string> spellingLanguages(const char *const *localeNames);
    // The web processes can be sandboxed: bubblewrap is there, and so is the D-Bus proxy
    // when a session bus is in use. Without them the engine aborts the program.
    static bool canSandbox();

    // A download has started, from any view of the context. A handler connects to the
    // download before it returns, decide-destination included; a handler that throws has the
    // download cancelled.
    sigc::signal<void(WebKitDownload *)> &signal_downloadStarted() { return m_downloadStarted; }

private:
    void start();
    static void onDownloadStarted(WebKitWebContext *, WebKitDownload *download, gpointer);

    std::string m_dataDirectory;
    std::string m_cacheDirectory;
    bool m_compositing = true;
    bool m_checksSpelling = false;
    WebKitWebContext *m_context = nullptr;
    WebKitSettings *m_settings = nullptr;
    std::vector<gulong> m_handlers;
    sigc::signal<void(WebKitDownload *)> m_downloadStarted;
};

} // namespace trelvane
