// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageFinder.h"

#include "GText.h"

#include <cmath>
#include <sstream>

namespace trelvane {

PageFinder::PageFinder(WebKitWebView *view)
    : m_view(view)
    , m_controller(webkit_web_view_get_find_controller(view))
    , m_cancellable(g_cancellable_new())
{
    m_controllerHandlers = {
        g_signal_connect(m_controller, "found-text", G_CALLBACK(onFound), this),
        g_signal_connect(m_controller, "failed-to-find-text", G_CALLBACK(onFailed), this),
        g_signal_connect(m_controller, "counted-matches", G_CALLBACK(onCounted), this),
    };
    m_viewHandlers = {g_signal_connect(m_view, "load-changed", G_CALLBACK(onLoadChanged), this)};
}

PageFinder::~PageFinder()
{
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    for (const gulong id : m_controllerHandlers)
        g_signal_handler_disconnect(m_controller, id);
    for (const gulong id : m_viewHandlers)
        g_signal_handler_disconnect(m_view, id);
}

namespace {

// As many matches as the page has: each of them is highlighted and counted.
constexpr guint AllMatches = G_MAXUINT;

} // namespace

void PageFinder::find(const std::string &text, bool caseSensitive)
{
    m_text = text;
    m_caseSensitive = caseSensitive;
    m_stale = false;
    m_counted = false;
    m_count = 0;
    m_offset = 0;
    // An answer that never came, from a page since left, must not hold back this search's.
    m_unanswered = 0;
    if (text.empty()) {
        webkit_find_controller_search_finish(m_controller);
        m_stale = true;
        m_result.emit(0, 0);
        return;
    }
    // The engine searches on from the page's selection, a match found before included: without
    // one, it starts from the top, where the count of steps starts too. The script runs in a
    // world of its own, out of the page's reach, and before the search, in the order asked.
    webkit_web_view_evaluate_javascript(m_view, "getSelection().removeAllRanges()", -1,
                                        "trelvane-find", nullptr, nullptr, nullptr, nullptr);
    guint32 options = WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    if (!caseSensitive)
        options |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
    webkit_find_controller_count_matches(m_controller, text.c_str(), options, AllMatches);
    ++m_unanswered;
    webkit_find_controller_search(m_controller, text.c_str(), options, AllMatches);
}

void PageFinder::findNext()
{
    step(1);
}

void PageFinder::findPrevious()
{
    step(-1);
}

void PageFinder::step(int direction)
{
    if (m_text.empty())
        return;
    if (m_stale) {
        find(m_text, m_caseSensitive);
        if (direction > 0)
            return;
    }
    m_offset += direction;
    ++m_unanswered;
    if (direction > 0)
        webkit_find_controller_search_next(m_controller);
    else
        webkit_find_controller_search_previous(m_controller);
}

void PageFinder::finish()
{
    webkit_find_controller_search_finish(m_controller);
    m_stale = true;
}

void PageFinder::answered()
{
    if (m_unanswered > 0)
        --m_unanswered;
}

void PageFinder::report()
{
    if (!m_counted || m_unanswered > 0)
        return;
    if (m_count == 0) {
        m_result.emit(0, 0);
        return;
    }
    const long count = long(m_count);
    const long index = ((m_offset % count) + count) % count;
    m_result.emit(unsigned(index + 1), m_count);
}

void PageFinder::measureMatch()
{
    // The engine selects the match it shows; the viewport's pixels are those of the widget
    // times the zoom.
    webkit_web_view_evaluate_javascript(
        m_view,
        "(() => { const s = getSelection(); if (!s.rangeCount) return ''; "
        "const r = s.getRangeAt(0).getBoundingClientRect(); "
        "return [r.left, r.top, r.width, r.height].join(' '); })()",
        -1, "trelvane-find", nullptr, m_cancellable, onMeasured, this);
}

void PageFinder::measured(const std::string &rectangle)
{
    std::istringstream numbers(rectangle);
    numbers.imbue(std::locale::classic());
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    if (!(numbers >> x >> y >> width >> height))
        return;
    const double zoom = webkit_web_view_get_zoom_level(m_view);
    m_matchShown.emit(PixelRect{int(std::floor(x * zoom)), int(std::floor(y * zoom)),
                                int(std::ceil(width * zoom)), int(std::ceil(height * zoom))});
}

void PageFinder::onMeasured(GObject *view, GAsyncResult *result, gpointer self)
{
    GError *error = nullptr;
    JSCValue *value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        // Cancelled when the finder has gone: nothing of it may be touched then.
        g_error_free(error);
        return;
    }
    const GText text(jsc_value_to_string(value));
    g_object_unref(value);
    static_cast<PageFinder *>(self)->measured(text.get() ? text.get() : "");
}

void PageFinder::onFound(WebKitFindController *, guint, gpointer self)
{
    auto *finder = static_cast<PageFinder *>(self);
    finder->answered();
    finder->report();
    finder->measureMatch();
}

void PageFinder::onFailed(WebKitFindController *, gpointer self)
{
    auto *finder = static_cast<PageFinder *>(self);
    finder->answered();
    // The text is not in the page (any more): nothing to step through.
    finder->m_counted = true;
    finder->m_count = 0;
    finder->report();
}

void PageFinder::onCounted(WebKitFindController *, guint count, gpointer self)
{
    auto *finder = static_cast<PageFinder *>(self);
    finder->m_counted = true;
    finder->m_count = count;
    finder->report();
}

void PageFinder::onLoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer self)
{
    if (event == WEBKIT_LOAD_COMMITTED)
        static_cast<PageFinder *>(self)->m_stale = true;
}

} // namespace trelvane
