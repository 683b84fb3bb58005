// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuthenticationRequests.h"

#include "AuthenticationDialog.h"
#include "PageDialog.h"
#include "failure/FailureModes.h"

#include <gtkmm/window.h>

#include <algorithm>

namespace trelvane {

namespace {

// Queues the engine's login requests and asks them one at a time. request adds each to the back
// with a reference and a "cancelled" handler; the front one is on screen, put there by askFirst. A
// request leaves through onResponse, withdrawn or pageLeft, and each way must drop both the
// handler and the reference. m_askedFor names the question on screen, and m_users keeps the last
// user name given for each question, to fill in on a retry.
bool asksForPassword(WebKitAuthenticationScheme scheme)
{
    switch (scheme) {
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_SERVER_TRUST_EVALUATION_REQUESTED:
        return false;
    // A scheme not listed above gets the password dialog.
    default:
        return true;
    }
}

// Which question a user name was given for: the same site, realm and kind of server.
std::string questionKey(const std::string &site, const std::string &realm, bool proxy)
{
    // The line break keeps site and realm apart: without it "ab" with "c" and "a" with "bc" would
    // share a key and so a user name.
    return (proxy ? "proxy " : "server ") + site + '\n' + realm;
}

} // namespace

std::string AuthenticationRequests::siteName(const std::string &scheme, const std::string &host,
                                             unsigned port)
{
    // An IPv6 address needs brackets before a port can follow: "::1" with 8080 becomes
    // "[::1]:8080".
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    // The port is left out only when it is the scheme's own: 443 disappears for https but stays
    // for http. For any other scheme the standard is 0, so every port but 0 is shown.
    const unsigned standard = scheme == "https" ? 443 : scheme == "http" ? 80 : 0;
    if (port == 0 || port == standard)
        return shown;
    return shown + ":" + std::to_string(port);
}

AuthenticationRequests::AuthenticationRequests(FailureReporter &reporter,
                                               std::function<Gtk::Window *()> owner)
    : m_reporter(reporter)
    , m_dialog(reporter, std::move(owner))
{
}

AuthenticationRequests::~AuthenticationRequests()
{
    // The handlers carry this object as a bare pointer, so they must be disconnected before it
    // goes.
    pageLeft();
}

bool AuthenticationRequests::request(WebKitAuthenticationRequest *request)
{
    if (!asksForPassword(webkit_authentication_request_get_scheme(request)))
        return false;
    Pending pending;
    // The reference keeps the request alive while it waits in the queue, long after this call has
    // returned.
    pending.request = WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request));
    pending.cancelled = g_signal_connect(request, "cancelled", G_CALLBACK(onCancelled), this);
    m_requests.push_back(pending);
    // Only a request that finds the queue empty is asked now; a later one waits until those before
    // it are gone.
    if (m_requests.size() == 1)
        askFirst();
    return true;
}

void AuthenticationRequests::askFirst()
{
    if (m_requests.empty())
        return;
    WebKitAuthenticationRequest *request = m_requests.front().request;

    AuthenticationDialog::Question question;
    std::string scheme;
    // Tells a request without an origin from one whose origin names no protocol: the first gives
    // no warning below, the second does.
    bool hasOrigin = false;
    if (WebKitSecurityOrigin *origin = webkit_authentication_request_get_security_origin(request)) {
        const char *protocol = webkit_security_origin_get_protocol(origin);
        scheme = protocol ? protocol : "";
        hasOrigin = true;
        webkit_security_origin_unref(origin);
    }
    const char *host = webkit_authentication_request_get_host(request);
    question.site =
        siteName(scheme, host ? host : "", webkit_authentication_request_get_port(request));
    const char *realm = webkit_authentication_request_get_realm(request);
    question.realm = realm ? realm : "";
    question.proxy = webkit_authentication_request_is_for_proxy(request);
    question.retry = webkit_authentication_request_is_retry(request);
    // Basic sends the password itself, readable unless the connection is encrypted, so the warning
    // shows for Basic over http but not for Digest.
    question.plainText = webkit_authentication_request_get_scheme(request) ==
                             WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC &&
                         hasOrigin && scheme != "https";
    if (WebKitCredential *proposed =
            webkit_authentication_request_get_proposed_credential(request)) {
        const char *user = webkit_credential_get_username(proposed);
        question.user = user ? user : "";
        webkit_credential_free(proposed);
    }
    m_askedFor = questionKey(question.site, question.realm, question.proxy);
    // A name that the engine proposes comes first. The remembered one is used only on a retry, so
    // a first question is not filled in from m_users.
    if (question.user.empty() && question.retry) {
        const auto given = m_users.find(m_askedFor);
        if (given != m_users.end())
            question.user = given->second;
    }
    // A new dialog each time: one shown again at once keeps the size of its last question.
    auto dialog = std::make_unique<AuthenticationDialog>();
    // Taken before the move, because dialog must not be used after it; the object itself stays
    // where it is on the heap.
    AuthenticationDialog &shown = *dialog;
    m_dialog.ask(std::move(dialog), Gtk::RESPONSE_CANCEL,
                 [this, request, &shown](int response) { onResponse(request, shown, response); });
    shown.ask(question);
}

void AuthenticationRequests::onResponse(WebKitAuthenticationRequest *request,
                                        AuthenticationDialog &dialog, int response)
{
    // Withdrawn when the engine gave up on it or the page went: answered already.
    if (m_requests.empty() || m_requests.front().request != request) {
        dialog.forget();
        return;
    }
    // Taken out first: the engine may ask again at once (a wrong password).
    const Pending pending = m_requests.front();
    m_requests.pop_front();
    // Disconnected before the answer, so that a "cancelled" signal from here on does not reach
    // withdrawn.
    g_signal_handler_disconnect(pending.request, pending.cancelled);
    if (response == Gtk::RESPONSE_OK) {
        // Must happen before the next askFirst, which overwrites m_askedFor with another question.
        // Only the name is remembered, not the password.
        m_users[m_askedFor] = dialog.user();
        WebKitCredential *credential =
            webkit_credential_new(dialog.user().c_str(), dialog.password().c_str(),
                                  WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
        // The credential has been built from the entry by now; clearing it earlier would send an
        // empty password.
        dialog.forget();
        webkit_authentication_request_authenticate(pending.request, credential);
        webkit_credential_free(credential);
    } else {
        dialog.forget();
        webkit_authentication_request_cancel(pending.request);
    }
    g_object_unref(pending.request);
    askFirst();
}

void AuthenticationRequests::onCancelled(WebKitAuthenticationRequest *request, gpointer self)
{
    auto *requests = static_cast<AuthenticationRequests *>(self);
    // GLib calls this from C code, so a failure is reported here instead of being thrown through
    // the signal.
    atHandlerEdge(requests->m_reporter, [requests, request] { requests->withdrawn(request); });
}

void AuthenticationRequests::withdrawn(WebKitAuthenticationRequest *request)
{
    // The engine has given up on the request: it is not answered any more.
    const auto found = std::find_if(m_requests.begin(), m_requests.end(),
                                    [request](const Pending &p) { return p.request == request; });
    if (found == m_requests.end())
        return;
    // Worked out, and the entry copied, before the erase, which makes the iterator invalid.
    const bool onScreen = found == m_requests.begin();
    const Pending pending = *found;
    m_requests.erase(found);
    g_signal_handler_disconnect(pending.request, pending.cancelled);
    // Still in the request's own signal: the reference goes once it has been emitted.
    g_idle_add(
        [](gpointer request) {
            g_object_unref(request);
            return G_SOURCE_REMOVE;
        },
        pending.request);
    // A request further back had no dialog yet, so the question on screen stays as it is.
    if (!onScreen)
        return;
    // The request has already left the queue, so a response that still arrives for this dialog
    // finds another front, or none, and is ignored.
    m_dialog.withdraw();
    askFirst();
}

void AuthenticationRequests::release(const Pending &pending)
{
    g_signal_handler_disconnect(pending.request, pending.cancelled);
    // Unlike withdrawn, this is for requests that the engine still waits on, so each is answered
    // with a cancel before its reference goes.
    webkit_authentication_request_cancel(pending.request);
    g_object_unref(pending.request);
}

void AuthenticationRequests::pageLeft()
{
    std::deque<Pending> requests;
    // The queue is emptied before anything is withdrawn or cancelled: a late response finds
    // nothing to answer, and the loop runs over a list that no callback can change. m_users is
    // left alone, so names given earlier outlast the page.
    requests.swap(m_requests);
    m_dialog.withdraw();
    for (const Pending &pending : requests)
        release(pending);
}

} // namespace trelvane
