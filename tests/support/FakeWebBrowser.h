#pragma once

#include "failure/Failure.h"
#include "web/WebBrowserControl.h"

#include <gtkmm/drawingarea.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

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
    }

    std::vector<std::string> calls;
    // Whether the window's timer was enabled at each call, as `timerEnabled` tells.
    std::vector<bool> timerAtCall;
    std::function<bool()> timerEnabled;
    std::set<std::string> failing;
    bool busy = false;
    std::string locationName;
    std::string locationUrl;

    Gtk::Widget &widget() override
    {
        failIfAsked("widget");
        return m_view;
    }
    Gtk::Widget &view() { return m_view; }

    void Navigate(const std::string &address) override { record("Navigate", address); }
    void GoBack() override { record("GoBack"); }
    void GoForward() override { record("GoForward"); }
    void Refresh() override { record("Refresh"); }
    void GoSearch() override { record("GoSearch"); }
    void Stop() override { record("Stop"); }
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

    void downloadComplete() { m_downloadComplete.emit(); }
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
