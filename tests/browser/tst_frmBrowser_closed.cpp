// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A browser window closed while the program goes on (its downloads): the page it showed runs no
// more, and what it downloads goes on. The real engine, its sandbox on.
#include "BrowserWindowOnEngine.h"
#include "EngineTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace std::chrono_literals;
using namespace trelvane::test;

namespace {

class ClosedBrowserWindow : public BrowserWindowOnEngine {};

} // namespace

TEST_F(ClosedBrowserWindow, EndsItsPageWhileItsDownloadGoesOn)
{
    TempDir folder;
    server.addPage("/ticks.html", "<html><head><title>Battiti</title></head><body><script>"
                                  "setInterval(() => fetch('/tick'), 100);"
                                  "</script><a id='get' href='/file.bin'>file</a></body></html>");
    server.addPage("/tick", "");
    TestHttpServer::Page file;
    file.body = std::string(256 * 1024, 'x');
    file.contentType = "application/octet-stream";
    file.headers = {{"Content-Disposition", "attachment; filename=file.bin"}};
    file.chunkSize = 16 * 1024;
    file.chunkInterval = 100ms;
    server.addPage("/file.bin", file);
    server.addPage("/later.html", "<html><head><title>Dopo</title></head></html>", 1000ms);
    server.addPage("/later-still.html", "<html><head><title>Dopo ancora</title></head></html>",
                   1000ms);

    const std::string destination = folder.path() + "/file.bin";
    bool started = false;
    bool finished = false;
    bool failed = false;
    engine().signal_downloadStarted().connect([&](WebKitDownload *download) {
        started = true;
        g_signal_connect(download, "decide-destination",
                         G_CALLBACK(+[](WebKitDownload *d, gchar *, gpointer path) -> gboolean {
                             webkit_download_set_destination(
                                 d, static_cast<const std::string *>(path)->c_str());
                             return TRUE;
                         }),
                         const_cast<std::string *>(&destination));
        g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload *, gpointer flag) {
                             *static_cast<bool *>(flag) = true;
                         }),
                         &finished);
        g_signal_connect(download, "failed",
                         G_CALLBACK(+[](WebKitDownload *, GError *, gpointer flag) {
                             *static_cast<bool *>(flag) = true;
                         }),
                         &failed);
    });

    browser().Navigate(server.typed("/ticks.html"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/tick") >= 2; }));
    ASSERT_TRUE(evaluate(view(), "document.getElementById('get').click(); 1"));
    // Closed once the download shows, as a person would.
    ASSERT_TRUE(waitUntil([&] { return started; }));

    // As the window manager's close button does.
    gtk_window_close(form->gobj());
    ASSERT_TRUE(waitUntil([&] { return !form->get_visible(); }));
    // An empty document takes the page's place.
    ASSERT_TRUE(waitUntil([&] {
        const char *uri = webkit_web_view_get_uri(view());
        return uri && std::string(uri) == "about:blank" && !webkit_web_view_is_loading(view());
    }));
    // Pages the server holds back for a second, in a view of their own. A request the page sent
    // before it went may still be on its way on a slow machine: the first second lets it
    // arrive; in the next the closed page would have asked ten times more.
    WebKitWebView *later =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine().context(),
                                     "settings", engine().settings(), nullptr));
    g_object_ref_sink(later);
    const auto showLater = [&](const std::string &path, const std::string &title) {
        webkit_web_view_load_uri(later, server.url(path).c_str());
        return waitUntil([&] {
            const char *shown = webkit_web_view_get_title(later);
            return shown && shown == title;
        });
    };
    ASSERT_TRUE(showLater("/later.html", "Dopo"));
    const int ticks = server.requests("/tick");
    ASSERT_TRUE(showLater("/later-still.html", "Dopo ancora"));
    EXPECT_EQ(server.requests("/tick"), ticks);
    g_object_unref(later);

    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(g_file_test(destination.c_str(), G_FILE_TEST_EXISTS));
    EXPECT_EQ(browser().LocationName(), "");
    EXPECT_FALSE(browser().Busy());
}

TEST_F(ClosedBrowserWindow, EndsAPageWhoseScriptNeverReturns)
{
    server.addNeverReturningPage("/loop.html");
    browser().Navigate(server.typed("/loop.html"));
    ASSERT_TRUE(waitUntil([&] { return server.looping("/loop.html"); }));
    bool ended = false;
    const gulong terminated =
        g_signal_connect(view(), "web-process-terminated",
                         G_CALLBACK(+[](WebKitWebView *, WebKitWebProcessTerminationReason,
                                        gpointer flag) { *static_cast<bool *>(flag) = true; }),
                         &ended);
    gtk_window_close(form->gobj());
    // The page cannot take the empty document: once the engine says it does not answer, its
    // process is ended.
    ASSERT_TRUE(waitUntil([&] { return ended; }, 30s));
    g_signal_handler_disconnect(view(), terminated);
    EXPECT_EQ(browser().LocationName(), "");
}
