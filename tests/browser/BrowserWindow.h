// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeWebBrowser.h"
#include "KeyInput.h"
#include "RecordingReporter.h"
#include "WaitUntil.h"

#include "browser/frmBrowser.h"

#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The caption while the control is busy.
inline const std::string BusyText = "Elaborazione in corso...";

// The browser window over a fake web control, and what a test reaches in it.
struct BrowserWindow {
    RecordingReporter reporter;
    FakeWebBrowser browser;
    std::unique_ptr<trelvane::frmBrowser> form;

    explicit BrowserWindow(trelvane::FailureReporter *otherReporter = nullptr)
        : form(std::make_unique<trelvane::frmBrowser>(browser,
                                                      otherReporter ? *otherReporter : reporter))
    {
        browser.timerEnabled = [this] { return form->timTimer.enabled(); };
    }

    Gtk::ComboBoxText &box() const { return form->cboAddress; }
    Gtk::Entry &entry() const { return *form->cboAddress.get_entry(); }
    trelvane::Timer &timer() const { return form->timTimer; }
    std::string caption() const { return form->get_title(); }
    trelvane::ToolbarButton &button(const std::string &key) const
    {
        return *form->tbToolBar.button(key);
    }
    // The widget inside a toolbar button that takes the focus.
    Gtk::Widget &buttonFocus(const std::string &key) const { return *button(key).get_child(); }
    int clientWidth() const { return form->client.get_allocated_width(); }
    int clientHeight() const { return form->client.get_allocated_height(); }

    bool load()
    {
        form->Load();
        const bool shown = trelvane::test::waitUntil([this] {
            return form->get_window() && form->get_mapped() && clientWidth() == 436 &&
                   clientHeight() == 342;
        });
        if (shown)
            trelvane::test::giveFocus(*form);
        trelvane::test::drainEvents();
        return shown;
    }
    bool resize(int width, int height)
    {
        form->resize(width, height);
        const bool resized = trelvane::test::waitUntil(
            [&] { return clientWidth() == width && clientHeight() == height; });
        // The window's resize event runs once the new size is laid out.
        trelvane::test::drainEvents();
        return resized;
    }
    void key(guint keyval, GdkModifierType state = GdkModifierType(0))
    {
        trelvane::test::pressKey(*form, keyval, state);
    }
    void type(const std::string &text) { trelvane::test::typeText(*form, text); }
    // The user puts the text in the box and presses Enter.
    void typeAndEnter(const std::string &text)
    {
        entry().grab_focus();
        entry().set_text(text);
        key(GDK_KEY_Return);
    }
    // A click on the toolbar's button with this key.
    void press(const std::string &key)
    {
        static_cast<Gtk::Button *>(button(key).get_child())->clicked();
    }
    // A click on a toolbar button with this key, as the toolbar reports it.
    void click(const std::string &key)
    {
        trelvane::ToolbarButton button(key, key, {});
        form->tbToolBar.signal_ButtonClick().emit(button);
    }
    bool waitIdle()
    {
        return trelvane::test::waitUntil([this] { return !timer().enabled(); },
                                         std::chrono::seconds(5));
    }
    static void runFor(std::chrono::milliseconds time) { trelvane::test::runFor(time); }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> result;
        for (const auto &row : box().get_model()->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            result.push_back(text);
        }
        return result;
    }
    void addEntries(const std::vector<std::string> &texts)
    {
        for (const std::string &text : texts)
            box().append(text);
    }
};
