// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EngineStarted.h"
#include "EngineTestSupport.h"
#include "KeyInput.h"
#include "RecordingReporter.h"
#include "TestHttpServer.h"

#include "web/WebEngine.h"
#include "web/WebKitBrowser.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

namespace trelvane::test {

// A window that shows a WebKitBrowser on the real engine (its sandbox on), with the
// control's notifications recorded in order.
class BrowserFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine = std::make_unique<WebEngine>("trelvane");
        m_browser = std::make_unique<WebKitBrowser>(*m_engine, m_reporter);
        m_window = std::make_unique<Gtk::Window>();
        m_window->set_default_size(640, 480);
        m_window->add(m_browser->widget());
        m_window->show_all();
        m_browser->signal_DownloadComplete().connect([this] {
            events.push_back("DownloadComplete " + m_browser->LocationName() +
                             (m_browser->Busy() ? " (busy)" : ""));
        });
        m_browser->signal_NavigateComplete().connect(
            [this](const std::string &url) { events.push_back("NavigateComplete " + url); });
        ASSERT_TRUE(waitForEngineStarted(*m_browser));
        events.clear();
    }

    void TearDown() override
    {
        m_browser.reset();
        m_window.reset();
        m_engine.reset();
        EXPECT_TRUE(m_reporter.reports.empty())
            << "failures reported: " << m_reporter.reports.front();
    }

    WebKitBrowser &browser() { return *m_browser; }
    void resetBrowser() { m_browser.reset(); }
    WebEngine &engine() { return *m_engine; }
    WebKitWebView *view() { return m_browser->view(); }

    // Waits until the control is idle and shows that name.
    ::testing::AssertionResult shows(const std::string &name,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        if (waitUntil([&] { return !m_browser->Busy() && m_browser->LocationName() == name; },
                      timeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "busy " << m_browser->Busy() << ", shows \"" << m_browser->LocationName()
               << "\" at " << m_browser->LocationURL() << ", expected \"" << name << '"';
    }

    // Waits until neither the control nor the engine is loading any more.
    bool settles()
    {
        return waitUntil([&] { return !m_browser->Busy() && !webkit_web_view_is_loading(view()); });
    }

    // The keyboard goes to the page, as the window manager and a click on it would give it:
    // keys typed into the window then reach the page.
    Gtk::Window &focusPage()
    {
        gtk_widget_grab_focus(GTK_WIDGET(view()));
        giveFocus(*m_window);
        return *m_window;
    }

    // A round trip through the page's process: whatever the engine had to report from the
    // page before it has been reported.
    void roundTrip() { ASSERT_TRUE(evaluate(view(), "1")); }

    TestHttpServer server;
    std::vector<std::string> events;

private:
    RecordingReporter m_reporter;
    std::unique_ptr<WebEngine> m_engine;
    std::unique_ptr<WebKitBrowser> m_browser;
    std::unique_ptr<Gtk::Window> m_window;
};

} // namespace trelvane::test
