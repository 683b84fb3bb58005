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
    : m_reporter(reporter)
    , m_owner(std::move(owner))
{
}

PermissionRequests::~PermissionRequests()
{
    if (m_dialog)
        m_dialog->hide();
    for (const Question &question : m_questions)
        answer(question, false);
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
    if (same == m_questions.end()) {
        m_questions.push_back(
            {key, SiteOrigin::title(pageUri), kind.question(SiteOrigin::name(pageUri)), {}});
        same = std::prev(m_questions.end());
    }
    same->requests.push_back(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)));
    if (m_questions.size() == 1)
        showFirst();
    return true;
}

void PermissionRequests::showFirst()
{
    if (m_questions.empty())
        return;
    const Question &question = m_questions.front();
    // A new dialog each time: one shown again at once keeps the size of its last question.
    if (m_dialog)
        m_dialog->hide();
    m_spent = std::move(m_dialog);
    m_dialog = std::make_unique<Gtk::MessageDialog>("", false, Gtk::MESSAGE_QUESTION,
                                                    Gtk::BUTTONS_NONE, true);
    m_dialog->set_name("PermissionQuestion");
    m_dialog->add_button("Blocca", Gtk::RESPONSE_NO);
    m_dialog->add_button("Consenti", Gtk::RESPONSE_YES);
    m_dialog->set_default_response(Gtk::RESPONSE_NO);
    PageDialog::attach(*m_dialog, m_owner ? m_owner() : nullptr, m_reporter,
                       [this](int response) { onResponse(response); });
    m_dialog->set_title(question.title);
    m_dialog->set_message(question.text, false);
    m_dialog->set_secondary_text(
        "La risposta varrà per questo sito fino alla chiusura di Trelvane.", false);
    m_dialog->show();
    if (Gtk::Widget *block = m_dialog->get_widget_for_response(Gtk::RESPONSE_NO))
        block->grab_focus();
    m_dialog->present();
}

void PermissionRequests::onResponse(int response)
{
    if (m_questions.empty()) {
        m_dialog->hide();
        return;
    }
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
    if (m_questions.empty())
        m_dialog->hide();
    else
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
    if (m_dialog)
        m_dialog->hide();
    for (const Question &question : questions)
        answer(question, false);
}

} // namespace trelvane
