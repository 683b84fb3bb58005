// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The browser window on the real engine (its sandbox on), shown with the keyboard, its control
// started, and a server on 127.0.0.1 for its pages.

#include "EngineStarted.h"
#include "KeyInput.h"
#include "RecordingReporter.h"
#include "TestHttpServer.h"
#include "WaitUntil.h"

#include "browser/frmBrowser.h"
#include "web/WebEngine.h"
#include "web/WebKitBrowser.h"

#include <gtest/gtest.h>

#include <memory>

// Derived tests drive a window built in three layers, engine, web control and form, each
// constructed from the one before. SetUp waits for the form to be mapped before giving it the
// focus, then waits for the engine to start. Control and form share one reporter, and TearDown
// fails the test if it recorded anything.
class BrowserWindowOnEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine = std::make_unique<trelvane::WebEngine>("trelvane");
        m_browser = std::make_unique<trelvane::WebKitBrowser>(*m_engine, m_reporter);
        form = std::make_unique<trelvane::frmBrowser>(*m_browser, m_reporter);
        form->Load();
        ASSERT_TRUE(trelvane::test::waitUntil([this] { return form->get_mapped(); }));
        trelvane::test::giveFocus(*form);
        ASSERT_TRUE(trelvane::test::waitForEngineStarted(*m_browser));
    }

    // Form, control and engine must go in this order. The destructor alone would destroy form
    // last, after the control it was given.
    void TearDown() override
    {
        form.reset();
        m_browser.reset();
        m_engine.reset();
        // Checked last, so that failures reported during destruction count too.
        EXPECT_TRUE(m_reporter.reports.empty())
            << "failures reported: " << m_reporter.reports.front();
    }

    trelvane::WebKitBrowser &browser() { return *m_browser; }
    trelvane::WebEngine &engine() { return *m_engine; }
    WebKitWebView *view() { return m_browser->view(); }

    trelvane::test::TestHttpServer server;
    std::unique_ptr<trelvane::frmBrowser> form;

private:
    RecordingReporter m_reporter;
    std::unique_ptr<trelvane::WebEngine> m_engine;
    std::unique_ptr<trelvane::WebKitBrowser> m_browser;
};
