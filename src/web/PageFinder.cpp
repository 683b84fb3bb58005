#include "PageFinder.h"

namespace trelvane {

PageFinder::PageFinder(WebKitWebView *view)
    : m_controller(webkit_web_view_get_find_controller(view))
{
}

PageFinder::~PageFinder()
{
    for (const gulong id : m_handlers)
        g_signal_handler_disconnect(m_controller, id);
}

void PageFinder::find(const std::string &, bool) {}
void PageFinder::findNext() {}
void PageFinder::findPrevious() {}
void PageFinder::finish() {}

} // namespace trelvane
