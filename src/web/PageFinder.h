// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageSearch.h"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace trelvane {

// PageSearch on the engine's find controller of one view. The engine tells how many matches
// there are, not which one is current: that is counted here, from the first match on, a step
// at a time. A search whose page has been left since starts anew at its next step.
class PageFinder : public PageSearch {
public:
    explicit PageFinder(WebKitWebView *view);
    ~PageFinder() override;
    PageFinder(const PageFinder &) = delete;
    PageFinder &operator=(const PageFinder &) = delete;

    void find(const std::string &text, bool caseSensitive) override;
    void findNext() override;
    void findPrevious() override;
    void finish() override;

private:
    void step(int direction);
    void answered();
    void report();
    void measureMatch();
    void measured(const std::string &rectangle);

    static void onFound(WebKitFindController *, guint count, gpointer self);
    static void onFailed(WebKitFindController *, gpointer self);
    static void onCounted(WebKitFindController *, guint count, gpointer self);
    static void onLoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer self);
    static void onMeasured(GObject *view, GAsyncResult *result, gpointer self);

    WebKitWebView *m_view;
    WebKitFindController *m_controller;
    std::vector<gulong> m_controllerHandlers;
    std::vector<gulong> m_viewHandlers;
    // Cancels the measures of matches still under way when the finder goes.
    GCancellable *m_cancellable;

    std::string m_text;
    bool m_caseSensitive = false;
    // The highlighting was removed, or the page it was on has been left.
    bool m_stale = true;
    // The engine has counted the matches of the text now searched for.
    bool m_counted = false;
    unsigned m_count = 0;
    // Searches and steps asked of the engine and not answered yet: a result is shown only
    // once the engine has answered the last of them.
    unsigned m_unanswered = 0;
    // Steps from the first match, forward positive; taken modulo the count.
    long m_offset = 0;
};

} // namespace trelvane
