// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebEngine.h"

#include "GText.h"
#include "GlRenderer.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <memory>

namespace trelvane {

namespace {

// Prepares the WebKit context and the settings that views share, each made on first use and
// released in the destructor. The constructor only makes the directories and decides on
// compositing; context() then calls start(), which builds the context on those directories. Asking
// about the sandbox or turning on spelling starts the context too, if nothing has before.
// Downloads come back from the context through onDownloadStarted(), which hands them to the
// signal's handlers or cancels them.
std::string inDirectory(const char *base, const std::string &appName)
{
    const GText path(g_build_filename(base, appName.c_str(), nullptr));
    // Mode 0700 keeps what is stored here, cookies among it, to the user alone; a directory
    // already there is left as it is.
    g_mkdir_with_parents(path.get(), 0700);
    return path.get();
}

} // namespace

bool WebEngine::wantsCompositing()
{
    const char *choice = g_getenv("TRELVANE_COMPOSITING");
    if (choice && g_ascii_strcasecmp(choice, "on") == 0)
        return true;
    if (choice && g_ascii_strcasecmp(choice, "off") == 0)
        return false;
    // Reached when the variable is unset or holds another word, "auto" for example; GL is not
    // asked about when the variable has decided.
    return !GlRenderer::rendersInSoftware();
}

std::vector<std::string> WebEngine::spellingLanguages(const char *const *localeNames)
{
    std::vector<std::string> languages = {"it_IT"};
    for (const char *const *name = localeNames; name && *name; ++name) {
        const std::string locale(*name);
        // "de_DE.UTF-8" and "de_DE@euro" both become "de_DE", and "C.UTF-8" becomes "C", which the
        // next test leaves out.
        const std::string language = locale.substr(0, locale.find_first_of(".@"));
        if (language.empty() || language == "C" || language == "POSIX")
            continue;
        // Italian is in the list from the start, so "it_IT.UTF-8", "it_IT", "it", "C" give
        // "it_IT", "it".
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    }
    return languages;
}

bool WebEngine::canSandbox()
{
    if (!g_file_test("/usr/bin/bwrap", G_FILE_TEST_IS_EXECUTABLE))
        return false;
    const char *bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    // An empty bus address counts as no bus, and then the proxy is not needed.
    if (bus && *bus && !g_file_test("/usr/bin/xdg-dbus-proxy", G_FILE_TEST_IS_EXECUTABLE))
        return false;
    return true;
}

void WebEngine::onDownloadStarted(WebKitWebContext *, WebKitDownload *download, gpointer self)
{
    auto *engine = static_cast<WebEngine *>(self);
    // Left to itself the engine would delete a file already there under the same name: a
    // download goes on only where it is named and followed.
    if (engine->m_downloadStarted.empty()) {
        webkit_download_cancel(download);
        return;
    }
    try {
        engine->m_downloadStarted.emit(download);
    } catch (...) {
        // Nothing may cross the main loop, and a download nobody follows is not kept.
        webkit_download_cancel(download);
    }
}

WebEngine::WebEngine(const std::string &appName)
    : m_dataDirectory(inDirectory(g_get_user_data_dir(), appName))
    , m_cacheDirectory(inDirectory(g_get_user_cache_dir(), appName))
    , m_compositing(wantsCompositing())
{
}

WebEngine::~WebEngine()
{
    if (m_context) {
        // Others may still hold the context after our reference goes: a handler left connected
        // would be called with a pointer to a destroyed object.
        for (const gulong id : m_handlers)
            g_signal_handler_disconnect(m_context, id);
        g_object_unref(m_context);
    }
    if (m_settings)
        g_object_unref(m_settings);
}

WebKitWebContext *WebEngine::context()
{
    if (!m_context)
        start();
    return m_context;
}

void WebEngine::start()
{
    WebKitWebsiteDataManager *data =
        webkit_website_data_manager_new("base-data-directory", m_dataDirectory.c_str(),
                                        "base-cache-directory", m_cacheDirectory.c_str(), nullptr);
    m_context = webkit_web_context_new_with_website_data_manager(data);
    // Without this the cookies live only as long as the program.
    const GText cookies(g_build_filename(m_dataDirectory.c_str(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data), cookies.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    // The context keeps its own reference to the data manager; ours ends here, after the cookie
    // manager obtained from it has been set up.
    g_object_unref(data);

    // The sandbox has to be chosen before the context has any web process, so it is done here,
    // before context() hands the context out.
    if (canSandbox())
        webkit_web_context_set_sandbox_enabled(m_context, TRUE);
    webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    // These are language tags for web servers, with a hyphen; the spell checker takes locale names
    // with an underscore.
    const char *const languages[] = {"it-IT", "it", "en", nullptr};
    webkit_web_context_set_preferred_languages(m_context, languages);
    m_handlers.push_back(
        g_signal_connect(m_context, "download-started", G_CALLBACK(onDownloadStarted), this));
}

WebKitSettings *WebEngine::settings()
{
    // Made with the first view: the engine's first settings probe the display's GL, tens of
    // milliseconds that would hold back the window's first frame.
    if (!m_settings) {
        m_settings = webkit_settings_new();
        // When compositing is wanted, the engine's own default policy stays.
        if (!m_compositing) {
            webkit_settings_set_hardware_acceleration_policy(
                m_settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        }
        webkit_settings_set_javascript_can_open_windows_automatically(m_settings, FALSE);
        // A page opened from disk may not read other local files from its scripts, nor, by the
        // next line, content of any other origin.
        webkit_settings_set_allow_file_access_from_file_urls(m_settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(m_settings, FALSE);
    }
    return m_settings;
}

bool WebEngine::sandboxed()
{
    // Not a mere query: it starts the engine when nothing has yet.
    return webkit_web_context_get_sandbox_enabled(context());
}

void WebEngine::checkSpelling()
{
    if (m_checksSpelling)
        return;
    m_checksSpelling = true;
    std::vector<const char *> spelling;
    // The list passed to the engine holds pointers into these strings, so they must stay alive and
    // unchanged until the call below; the loop takes them by reference because a copy's pointer
    // would dangle.
    const std::vector<std::string> spellingNames = spellingLanguages(g_get_language_names());
    for (const std::string &language : spellingNames)
        spelling.push_back(language.c_str());
    // The engine finds the end of the list by this null.
    spelling.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context(), spelling.data());
    webkit_web_context_set_spell_checking_enabled(context(), TRUE);
}

} // namespace trelvane
