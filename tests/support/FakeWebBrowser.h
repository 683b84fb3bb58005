// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure/Failure.h"
#include "web/PageSearch.h"
#include "web/WebBrowserControl.h"

#include <gtkmm/drawingarea.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// A page search that records what it is asked, as "find:<text>:<1 when case-sensitive, else 0>",
// "findNext", "findPrevious", "finish", and reports the results the test hands it.
class FakePageSearch : public trelvane::PageSearch {
public:
    std::vector<std::string> calls;

    void find(const std::string &text, bool caseSensitive) override
    {
        calls.push_back("find:" + text + ":" + (caseSensitive ? "1" : "0"));
    }
    void findNext() override { calls.push_back("findNext"); }
    void findPrevious() override { calls.push_back("findPrevious"); }
    void finish() override { calls.push_back("finish"); }

    void answer(unsigned current, unsigned count) { m_result.emit(current, count); }
};

// A web browser control that records what it is asked and answers as the test says. Any
// operation named in `failing` throws Failure("<operation> failed"); "widget" makes the control's
// widget unreachable, which is how the window's placement of it fails.
class FakeWebBrowser : public trelvane::WebBrowserControl {
public:
    FakeWebBrowser()
    {
        m_view.set_name("fakeView");
        m_view.set_can_focus(true);
        m_view.set_size_request(0, 0);
        // Connected first: the page sees its keys before anyone else's handler on the widget.
        m_view.signal_key_press_event().connect(
            [this](GdkEventKey *event) { return pageKeys.count(event->keyval) > 0; }, false);
    }

    std::vector<std::string> calls;
    // Whether the window's timer was enabled at each call, as `timerEnabled` tells.
    std::vector<bool> timerAtCall;
    std::function<bool()> timerEnabled;
    std::set<std::string> failing;
    bool busy = false;
    std::string locationName;
    std::string locationUrl;
    trelvane::ConnectionSecurity security = trelvane::ConnectionSecurity::None;
    // The page uses the keys in this set itself: they go no further than the page.
    std::set<guint> pageKeys;
    FakePageSearch pageSearch;
    // Whether the control can find text in the page.
    bool canSearch = true;

    Gtk::Widget &widget() override
    {
        failIfAsked("widget");
        return m_view;
    }
    Gtk::Widget &view() { return m_view; }

    void keyBackFromThePage(GdkEventKey &) override { record("keyBackFromThePage"); }
    void Navigate(const std::string &address) override { record("Navigate", address); }
    void GoBack() override { record("GoBack"); }
    void GoForward() override { record("GoForward"); }
    void Refresh() override { record("Refresh"); }
    void GoSearch() override { record("GoSearch"); }
    void Stop() override { record("Stop"); }
    void RefreshBypassingCache() override { record("RefreshBypassingCache"); }
    void zoomIn() override { record("zoomIn"); }
    void zoomOut() override { record("zoomOut"); }
    void zoomReset() override { record("zoomReset"); }
    void print() override { record("print"); }
    trelvane::PageSearch *search() override { return canSearch ? &pageSearch : nullptr; }
    bool Busy() const override
    {
        failIfAsked("Busy");
        return busy;
    }
    std::string LocationName() const override
    {
        failIfAsked("LocationName");
        return locationName;
    }
    std::string LocationURL() const override
    {
        failIfAsked("LocationURL");
        return locationUrl;
    }

    trelvane::ConnectionSecurity connectionSecurity() const override
    {
        failIfAsked("connectionSecurity");
        return security;
    }

    void downloadComplete() { m_downloadComplete.emit(); }
    // The page shown now has a connection of another kind.
    void securityChanged(trelvane::ConnectionSecurity newSecurity)
    {
        security = newSecurity;
        m_connectionSecurityChanged.emit();
    }
    // A top-level load that ended: the control is idle and shows the page.
    void completeLoad(const std::string &url, const std::string &title)
    {
        busy = false;
        locationUrl = url;
        locationName = title;
        m_downloadComplete.emit();
        m_navigateComplete.emit(url);
    }

    std::vector<std::string> navigations() const
    {
        std::vector<std::string> result;
        for (const std::string &call : calls)
            if (call.rfind("Navigate:", 0) == 0)
                result.push_back(call);
        return result;
    }

private:
    void failIfAsked(const std::string &operation) const
    {
        if (failing.count(operation))
            throw trelvane::Failure(operation + " failed");
    }
    void record(const std::string &operation, const std::string &argument = {})
    {
        timerAtCall.push_back(timerEnabled && timerEnabled());
        calls.push_back(operation == "Navigate" ? operation + ":" + argument : operation);
        failIfAsked(operation);
    }

    Gtk::DrawingArea m_view;
};
