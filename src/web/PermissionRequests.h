// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageDialog.h"

#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;

// What pages ask to be allowed (location, notifications, camera and microphone, ...): each
// request is put to the user as a question naming the site, and answered exactly once. The
// user's answer stands for that site (scheme, host and port) and that kind of request for as
// long as this object lives, which is as long as the browser: later requests of the same kind
// from the same site are answered at once. Requests that come while a question is open wait for
// their turn, one question at a time; those of the same site and kind share one question.
class PermissionRequests {
public:
    // The window that owns the questions; it may be null or change over time.
    PermissionRequests(FailureReporter &reporter, std::function<Gtk::Window *()> owner);
    ~PermissionRequests();
    PermissionRequests(const PermissionRequests &) = delete;
    PermissionRequests &operator=(const PermissionRequests &) = delete;

    // The view's permission-request; pageUri is the address of the page that asks. True when
    // the request has been taken (answered now or later).
    bool request(WebKitPermissionRequest *request, const std::string &pageUri);
    // The page that asked is gone: what is still unanswered is denied, and the question closes.
    void pageLeft();

    // Requests taken and not answered yet.
    std::size_t pending() const;

private:
    struct Question {
        std::string key;
        std::string title;
        std::string text;
        std::vector<WebKitPermissionRequest *> requests;
    };

    void showFirst();
    void answerFirst(bool allow, bool remember);
    static void answer(const Question &question, bool allow);
    void onResponse(int response);

    std::map<std::string, bool> m_answers;
    // The first one is the question on screen.
    std::deque<Question> m_questions;
    PageDialog m_dialog;
};

} // namespace trelvane
