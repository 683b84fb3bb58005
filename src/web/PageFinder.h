#pragma once

#include "PageSearch.h"

#include <webkit2/webkit2.h>

#include <vector>

namespace trelvane {

// PageSearch on the engine's find controller of one view.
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
    WebKitFindController *m_controller;
    std::vector<gulong> m_handlers;
};

} // namespace trelvane
