// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Many quick events of every kind on the browser window; its invariants hold after each.
#include "BrowserWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using trelvane::frmBrowser;
using trelvane::TwipsRect;
using trelvane::test::drainEvents;
using trelvane::test::waitUntil;

namespace {

// "p<n>.example", built by appending: GCC 12 at -O3 takes a literal joined to a temporary
// string with operator+ for an overlapping copy (-Wrestrict), which it is not.
std::string typedAddress(int n)
{
    std::string address = "p";
    address += std::to_string(n);
    address += ".example";
    return address;
}

} // namespace

TEST(stress, TenThousandEnterPresses)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    for (int i = 0; i < 10000; ++i) {
        const std::string text = typedAddress(i);
        w.typeAndEnter(text);
        ASSERT_EQ(w.browser.calls.size(), std::size_t(i + 1));
        ASSERT_EQ(w.browser.calls.back(), "Navigate:" + text);
        ASSERT_TRUE(w.browser.timerAtCall.back());
        ASSERT_TRUE(w.browser.view().is_focus());
        if (i % 64 == 0)
            drainEvents();
    }
    EXPECT_TRUE(w.entries().empty());
    EXPECT_TRUE(w.waitIdle());
    EXPECT_TRUE(w.reporter.reports.empty());
}

TEST(stress, TenThousandResizes)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    std::mt19937 random(20261218);
    for (int i = 0; i < 10000; ++i) {
        // Mostly small sizes, where the computed sizes fall below zero.
        const int width = 1 + int(random() % (i % 4 == 0 ? 2000 : 120));
        const int height = 1 + int(random() % (i % 4 == 1 ? 1500 : 100));
        w.form->resize(width, height);
        // Most sizes are replaced before they arrive; every 16th is waited for and checked.
        if (i % 16 != 15)
            continue;
        ASSERT_TRUE(w.resize(width, height)) << width << "x" << height;
        const double tw = width * 15.0;
        const double th = height * 15.0;
        ASSERT_EQ(w.form->picAddress.geometry(w.form->cboAddress),
                  (TwipsRect{50, 330, float(std::max(0.0, tw - 100)), 315}));
        ASSERT_EQ(
            w.form->client.geometry(w.browser.view()),
            (TwipsRect{50, 1215, float(std::max(0.0, tw - 100)), float(std::max(0.0, th - 1315))}));
        ASSERT_EQ(w.form->client.geometry(w.form->tbToolBar).width, float(tw));
    }
    EXPECT_TRUE(w.reporter.reports.empty());
    EXPECT_EQ(w.caption(), "");
}

TEST(stress, ClicksEntersLoadsAndTicks)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    std::mt19937 random(7);
    const std::vector<trelvane::ToolbarButton *> buttons = w.form->tbToolBar.buttons();
    for (int i = 0; i < 10000; ++i) {
        w.browser.busy = random() % 2;
        w.browser.locationName = "Pagina " + std::to_string(i);
        switch (random() % 4) {
        case 0:
            w.press(buttons[random() % buttons.size()]->key());
            break;
        case 1:
            w.typeAndEnter(typedAddress(i));
            break;
        case 2:
            w.browser.completeLoad("http://p" + std::to_string(i % 50) + ".example/",
                                   w.browser.locationName);
            break;
        default:
            // Let the timer tick.
            waitUntil([] { return false; }, std::chrono::milliseconds(6));
        }
        if (i % 8 == 0)
            drainEvents();
        // The caption is always the busy text or the name of what the control shows.
        const std::string caption = w.caption();
        ASSERT_TRUE(caption == BusyText || caption.rfind("Pagina ", 0) == 0 || caption.empty())
            << caption;
    }
    EXPECT_LE(w.entries().size(), 50u);
    w.browser.busy = false;
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), w.browser.locationName);
    EXPECT_TRUE(w.reporter.reports.empty());
    // The history holds each address once, the latest first.
    const std::vector<std::string> entries = w.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(std::count(entries.begin(), entries.end(), entries[i]), 1);
}
