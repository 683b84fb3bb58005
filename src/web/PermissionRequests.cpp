// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PermissionRequests.h"

#include "PageDialog.h"
#include "PermissionKind.h"
#include "SiteOrigin.h"

#include <gtkmm/button.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <algorithm>

namespace trelvane {

PermissionRequests::PermissionRequests(FailureReporter &reporter,
                                       std::function<Gtk::Window *()> owner)
    : m_dialog(reporter, std::move(owner))
{
}

PermissionRequests::~PermissionRequests()
{
    pageLeft();
}

std::size_t PermissionRequests::pending() const
{
    std::size_t count = 0;
    for (const Question &question : m_questions)
        count += question.requests.size();
    return count;
}

bool PermissionRequests::request(WebKitPermissionRequest *request, const std::string &pageUri)
{
    const PermissionKind kind = PermissionKind::of(request);
    const std::string key = SiteOrigin::key(pageUri) + " " + kind.key();
    if (const auto known = m_answers.find(key); known != m_answers.end()) {
        if (known->second)
            webkit_permission_request_allow(request);
        else
            webkit_permission_request_deny(request);
        return true;
    }
    auto same = std::find_if(m_questions.begin(), m_questions.end(),
                             [&](const Question &q) { return q.key == key; });
    const bool asked = same == m_questions.end();
    if (asked) {
        m_questions.push_back(
            {key, SiteOrigin::title(pageUri), kind.question(SiteOrigin::name(pageUri)), {}});
        same = std::prev(m_questions.end());
    }
    same->requests.push_back(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)));
    // One that joins the question on screen leaves it as it is.
    if (asked && m_questions.size() == 1)
        showFirst();
    return true;
}

void PermissionRequests::showFirst()
{
    if (m_questions.empty())
        return;
    const Question &question = m_questions.front();
    // A new dialog each time: one shown again at once keeps the size of its last question.
    auto dialog = std::make_unique<Gtk::MessageDialog>("", false, Gtk::MESSAGE_QUESTION,
                                                       Gtk::BUTTONS_NONE, true);
    dialog->set_name("PermissionQuestion");
    dialog->add_button("Blocca", Gtk::RESPONSE_NO);
    dialog->add_button("Consenti", Gtk::RESPONSE_YES);
    dialog->set_default_response(Gtk::RESPONSE_NO);
    dialog->set_title(question.title);
    dialog->set_message(question.text, false);
    dialog->set_secondary_text("La risposta varrà per questo sito fino alla chiusura di Trelvane.",
                               false);
    Gtk::MessageDialog &shown = *dialog;
    m_dialog.ask(std::move(dialog), Gtk::RESPONSE_NO,
                 [this](int response) { onResponse(response); });
    if (Gtk::Widget *block = shown.get_widget_for_response(Gtk::RESPONSE_NO))
        block->grab_focus();
    shown.present();
}

void PermissionRequests::onResponse(int response)
{
    // Withdrawn because the page has gone, the questions are answered already.
    if (m_questions.empty())
        return;
    // Esc and closing the window block, as the button does.
    answerFirst(response == Gtk::RESPONSE_YES, true);
}

void PermissionRequests::answerFirst(bool allow, bool remember)
{
    // Taken out first: answering lets the page go on, and nothing it asks next must find this
    // question still open.
    const Question question = std::move(m_questions.front());
    m_questions.pop_front();
    if (remember)
        m_answers[question.key] = allow;
    answer(question, allow);
    showFirst();
}

void PermissionRequests::answer(const Question &question, bool allow)
{
    for (WebKitPermissionRequest *request : question.requests) {
        if (allow)
            webkit_permission_request_allow(request);
        else
            webkit_permission_request_deny(request);
        g_object_unref(request);
    }
}

void PermissionRequests::pageLeft()
{
    std::deque<Question> questions;
    questions.swap(m_questions);
    m_dialog.withdraw();
    for (const Question &question : questions)
        answer(question, false);
}

} // namespace trelvane
