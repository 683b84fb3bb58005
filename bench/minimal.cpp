// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The limit Trelvane is measured against: one WebKitGTK view in a window and nothing else.
//   bench_minimal [--on-enter] [--title-at-load-end] [--compositing=on|off] ADDRESS...
// It loads the first address at once or, with --on-enter, the addresses one after another, each
// when Enter is pressed. The page's title is the window title as soon as the engine knows it or,
// with --title-at-load-end, once the load has ended, where a browser that shows its busy state
// does. --compositing sets the engine's hardware acceleration policy to ALWAYS or NEVER (without
// it the engine's default holds).
// Where it costs time or memory, the engine is set up as in Trelvane: website data under its own
// directories with cookies kept on disk, the web process sandbox on whenever it can run, and the
// view made once the window is on screen, its web process started then with an empty document
// when no address is to load at once.
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Options {
    bool onEnter = false;
    bool atLoadEnd = false;
    std::optional<WebKitHardwareAccelerationPolicy> compositing;
    std::deque<std::string> addresses;
};

std::optional<Options> parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--on-enter")
            options.onEnter = true;
        else if (arg == "--title-at-load-end")
            options.atLoadEnd = true;
        else if (arg == "--compositing=on")
            options.compositing = WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
        else if (arg == "--compositing=off")
            options.compositing = WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
        else if (arg.starts_with("--"))
            return std::nullopt;
        else
            options.addresses.emplace_back(arg);
    }
    return options;
}

WebKitWebContext *makeContext()
{
    const std::string data = Glib::build_filename(Glib::get_user_data_dir(), "bench_minimal");
    const std::string cache = Glib::build_filename(Glib::get_user_cache_dir(), "bench_minimal");
    WebKitWebsiteDataManager *manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext *context = webkit_web_context_new_with_website_data_manager(manager);
    const std::string cookies = Glib::build_filename(data, "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_object_unref(manager);
    // Without bubblewrap, or the D-Bus proxy when there is a session bus, the engine aborts
    // when the sandbox is on.
    const bool bus = !Glib::getenv("DBUS_SESSION_BUS_ADDRESS").empty();
    if (Glib::file_test("/usr/bin/bwrap", Glib::FILE_TEST_IS_EXECUTABLE) &&
        (!bus || Glib::file_test("/usr/bin/xdg-dbus-proxy", Glib::FILE_TEST_IS_EXECUTABLE)))
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    return context;
}

class MinimalWindow : public Gtk::Window {
public:
    explicit MinimalWindow(Options options)
        : m_options(std::move(options))
    {
        set_default_size(436, 342);
        signal_key_press_event().connect(sigc::mem_fun(*this, &MinimalWindow::onKeyPress), false);
        m_mapped = signal_map().connect([this] {
            m_mapped.disconnect();
            Glib::signal_idle().connect_once(sigc::track_obj(
                [this] {
                    createView();
                    if (m_options.onEnter)
                        webkit_web_view_load_html(m_view, "", "about:blank");
                    else
                        loadNext();
                },
                *this));
        });
    }

    ~MinimalWindow() override { g_object_unref(m_context); }

private:
    void createView()
    {
        if (m_view)
            return;
        m_view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(m_context));
        if (m_options.compositing)
            webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(m_view),
                                                             *m_options.compositing);
        g_signal_connect(m_view, "notify::title", G_CALLBACK(&MinimalWindow::onTitle), this);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(&MinimalWindow::onLoadChanged), this);
        Gtk::Widget *widget = Glib::wrap(GTK_WIDGET(m_view));
        add(*widget);
        widget->show();
        widget->grab_focus();
    }

    void loadNext()
    {
        if (!m_view || m_options.addresses.empty())
            return;
        const std::string address = m_options.addresses.front();
        m_options.addresses.pop_front();
        webkit_web_view_load_uri(m_view, address.c_str());
    }

    void showTitle()
    {
        const char *title = webkit_web_view_get_title(m_view);
        set_title(title ? title : "");
    }

    bool onKeyPress(GdkEventKey *event)
    {
        if (!m_options.onEnter ||
            (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter))
            return false;
        loadNext();
        return true;
    }

    static void onTitle(WebKitWebView *view, GParamSpec *, MinimalWindow *self)
    {
        if (!self->m_options.atLoadEnd || !webkit_web_view_is_loading(view))
            self->showTitle();
    }

    // FINISHED comes also for a load that another one replaced; only the end of the last counts.
    static void onLoadChanged(WebKitWebView *view, WebKitLoadEvent event, MinimalWindow *self)
    {
        if (self->m_options.atLoadEnd && event == WEBKIT_LOAD_FINISHED &&
            !webkit_web_view_is_loading(view))
            self->showTitle();
    }

    Options m_options;
    sigc::connection m_mapped;
    WebKitWebContext *m_context = makeContext();
    WebKitWebView *m_view = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_minimal [--on-enter] [--title-at-load-end] "
                             "[--compositing=on|off] ADDRESS...\n");
        return 2;
    }
    auto app = Gtk::Application::create("org.trelvane.bench_minimal", Gio::APPLICATION_NON_UNIQUE);
    MinimalWindow window(*options);
    int one = 1;
    return app->run(window, one, argv);
}
