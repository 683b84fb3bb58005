// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebKitBrowser.h"

#include "AddressResolver.h"
#include "ErrorPages.h"
#include "GText.h"
#include "WebEngine.h"
#include "failure/Failure.h"
#include "failure/FailureModes.h"

#include <glibmm/main.h>

#include <algorithm>
#include <gtkmm/window.h>
#include <utility>

namespace trelvane {

namespace {

constexpr const char *ActionScheme = "trelvane-action:";

std::string withoutFragment(const std::string &uri)
{
    return uri.substr(0, uri.find('#'));
}

std::string schemeOf(const std::string &uri)
{
    const char *scheme = g_uri_peek_scheme(uri.c_str());
    return scheme ? scheme : "";
}

// The ports that web pages may not reach, as browsers agree on them: they belong to mail,
// file transfer, name service and other protocols that a request could be made to speak to.
bool onBlockedPort(const std::string &uri)
{
    static constexpr int blocked[] = {
        0,    1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,    25,
        37,   42,   43,   53,   69,   77,   79,   87,   95,   101,  102,  103,  104,   109,
        110,  111,  113,  115,  117,  119,  123,  135,  137,  139,  143,  161,  179,   389,
        427,  465,  512,  513,  514,  515,  526,  530,  531,  532,  540,  548,  554,   556,
        563,  587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049, 3659,  4045,
        4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080, 65535};
    const std::string scheme = schemeOf(uri);
    if (scheme != "http" && scheme != "https")
        return false;
    GUri *parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed)
        return false;
    const int port = g_uri_get_port(parsed);
    g_uri_unref(parsed);
    return port >= 0 &&
           std::find(std::begin(blocked), std::end(blocked), port) != std::end(blocked);
}

bool isModifier(const GdkEventKey &event)
{
    // The keys that X counts as modifiers (Xutil.h's IsModifierKey), for events made by
    // programs too, which GDK does not mark.
    const guint key = event.keyval;
    return event.is_modifier || (key >= GDK_KEY_Shift_L && key <= GDK_KEY_Hyper_R) ||
           (key >= GDK_KEY_ISO_Lock && key <= GDK_KEY_ISO_Level5_Lock) ||
           key == GDK_KEY_Mode_switch || key == GDK_KEY_Num_Lock;
}

} // namespace

WebKitBrowser::WebKitBrowser(WebEngine &engine, FailureReporter &reporter)
    : m_engine(engine)
    , m_reporter(reporter)
    , m_box(Gtk::ORIENTATION_VERTICAL)
    , m_page(*this)
    , m_permissions(reporter, [this] { return ownerWindow(); })
    , m_authentication(reporter, [this] { return ownerWindow(); })
    , m_scriptDialogs(reporter, [this] { return ownerWindow(); })
    , m_leavePage(reporter, [this] { return ownerWindow(); })
    , m_certificate(engine, reporter, [this] { return ownerWindow(); })
    , m_notResponding(reporter, [this] { return ownerWindow(); })
    , m_pageToken(GText(g_uuid_string_random()).get())
{
    // The first view starts the engine, which probes the display's GL: a sixth of a second
    // where GL renders in software, before the window could show. The view is made once the
    // window has drawn its first frame, unless something asks for it before; a window that
    // draws nothing, as one that starts minimised, has it a moment after it is mapped. Until
    // then the box holds the keyboard for it, so that the page comes first in the window's tab
    // order.
    m_box.set_can_focus(true);
    m_mapped = m_box.signal_map().connect([this] {
        m_mapped.disconnect();
        m_firstFrame = m_box.signal_draw().connect(
            [this](const ::Cairo::RefPtr<::Cairo::Context> &) {
                handle([this] { afterFirstFrame(); });
                return false;
            },
            true);
        m_firstFrameWait = Glib::signal_timeout().connect(
            [this] {
                handle([this] { afterFirstFrame(); });
                return false;
            },
            FirstFrameWaitMs);
    });
}

void WebKitBrowser::afterFirstFrame()
{
    m_firstFrame.disconnect();
    m_firstFrameWait.disconnect();
    m_idle = Glib::signal_idle().connect([this] {
        handle([this] {
            if (!m_view) {
                makeView();
                prewarm();
            }
        });
        return false;
    });
}

WebKitBrowser::~WebKitBrowser()
{
    m_mapped.disconnect();
    m_firstFrame.disconnect();
    m_firstFrameWait.disconnect();
    m_idle.disconnect();
    m_spelling.disconnect();
    m_settled.disconnect();
    m_notRespondingDelay.disconnect();
    m_afterTermination.disconnect();
    m_finder.reset();
    if (m_view) {
        for (const gulong id : m_handlers)
            g_signal_handler_disconnect(m_view, id);
        gtk_widget_destroy(GTK_WIDGET(m_view));
        g_object_unref(m_view);
    }
}

void WebKitBrowser::handle(const std::function<void()> &handler)
{
    atHandlerEdge(m_reporter, handler);
}

Gtk::Window *WebKitBrowser::ownerWindow()
{
    auto *window = dynamic_cast<Gtk::Window *>(m_box.get_toplevel());
    return window && window->get_is_toplevel() ? window : nullptr;
}

void WebKitBrowser::focusPage()
{
    // The box holds the view; only the view takes the keyboard, or the box until it is made.
    gtk_widget_grab_focus(m_view ? GTK_WIDGET(m_view) : GTK_WIDGET(m_box.gobj()));
}

void WebKitBrowser::keyBackFromThePage(GdkEventKey &event)
{
    // The engine marks the next key that reaches its view as the one it gave back: a key typed
    // in the page later would be taken for it, and never reach the page.
    if (m_view)
        gtk_widget_event(GTK_WIDGET(m_view), reinterpret_cast<GdkEvent *>(&event));
}

WebKitWebView *WebKitBrowser::view()
{
    if (!m_view) {
        makeView();
        // A request asked for before the view waits for the start-up document.
        if (m_page.state() == PageLoad::State::EngineStarting)
            prewarm();
    }
    return m_view;
}

void WebKitBrowser::makeView()
{
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_engine.context(),
                                          "settings", m_engine.settings(), nullptr));
    g_object_ref_sink(m_view);
    const auto connect = [this](const char *signal, GCallback callback) {
        m_handlers.push_back(g_signal_connect(m_view, signal, callback, this));
    };
    connect("load-changed", G_CALLBACK(onLoadChanged));
    connect("load-failed", G_CALLBACK(onLoadFailed));
    connect("load-failed-with-tls-errors", G_CALLBACK(onTlsErrors));
    connect("notify::is-loading", G_CALLBACK(onIsLoading));
    connect("notify::title", G_CALLBACK(onTitle));
    connect("notify::uri", G_CALLBACK(onUri));
    connect("notify::is-web-process-responsive", G_CALLBACK(onResponsive));
    connect("web-process-terminated", G_CALLBACK(onTerminated));
    connect("create", G_CALLBACK(onCreate));
    connect("script-dialog", G_CALLBACK(onScriptDialog));
    connect("permission-request", G_CALLBACK(onPermissionRequest));
    connect("authenticate", G_CALLBACK(onAuthenticate));
    connect("decide-policy", G_CALLBACK(onDecidePolicy));
    connect("scroll-event", G_CALLBACK(onScroll));
    connect("mouse-target-changed", G_CALLBACK(onMouseTarget));
    connect("motion-notify-event", G_CALLBACK(onMotion));
    connect("button-press-event", G_CALLBACK(onInput));
    connect("key-press-event", G_CALLBACK(onInput));
    m_finder = std::make_unique<PageFinder>(m_view);
    gtk_container_add(GTK_CONTAINER(m_linkTarget.overlay().gobj()), GTK_WIDGET(m_view));
    m_box.pack_start(m_linkTarget.overlay(), Gtk::PACK_EXPAND_WIDGET);
    gtk_widget_show(GTK_WIDGET(m_view));
    m_linkTarget.overlay().show();
    const bool keyboardHeld = m_box.is_focus();
    m_box.set_can_focus(false);
    if (keyboardHeld)
        gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

void WebKitBrowser::prewarm()
{
    // An empty document starts the web process and leaves no history entry (load_uri of
    // about:blank would leave one).
    m_page.startupDocumentAsked();
    webkit_web_view_load_html(m_view, "", "about:blank");
}

std::string WebKitBrowser::engineUri() const
{
    const char *uri = m_view ? webkit_web_view_get_uri(m_view) : nullptr;
    return uri ? uri : "";
}

std::string WebKitBrowser::shownUri() const
{
    // The engine keeps the address of a navigation that the page refused: the page shown is
    // the history's.
    WebKitBackForwardListItem *current = m_view ? webkit_back_forward_list_get_current_item(
                                                      webkit_web_view_get_back_forward_list(m_view))
                                                : nullptr;
    return current ? webkit_back_forward_list_item_get_uri(current) : m_page.LocationURL();
}

bool WebKitBrowser::isSameDocument(const std::string &uri) const
{
    const std::string current = LocationURL();
    return !current.empty() && uri.find('#') != std::string::npos &&
           withoutFragment(uri) == withoutFragment(current);
}

// A step through the history starts no load when it only moves to another fragment of the page.
bool WebKitBrowser::isSameDocumentStep(WebKitBackForwardListItem *item) const
{
    const std::string target = item ? webkit_back_forward_list_item_get_uri(item) : "";
    const std::string current = LocationURL();
    return withoutFragment(target) == withoutFragment(current) &&
           (target.find('#') != std::string::npos || current.find('#') != std::string::npos);
}

void WebKitBrowser::request(PageRequest request)
{
    // Asked for while the window shows its first frame (a starting address), the load waits
    // for the view that is made right after that frame, and for its start-up document.
    if (!m_view && (m_firstFrameWait.connected() || m_idle.connected()))
        m_page.startupDocumentAsked();
    else
        view();
    // A new request is the user's word to leave a page that asked to be confirmed.
    m_leavePage.answer(true);
    m_page.request(request);
}

void WebKitBrowser::load(const std::string &uri)
{
    if (uri.empty())
        return;
    // The engine runs a script address in the page and then looks busy for ever.
    if (schemeOf(uri) == "javascript")
        return;
    request({PageRequest::Kind::Address, uri, isSameDocument(uri)});
}

void WebKitBrowser::Navigate(const std::string &address)
{
    load(AddressResolver::resolve(address));
}

void WebKitBrowser::GoBack()
{
    if (!webkit_web_view_can_go_back(view()))
        throw Failure("Non c'è una pagina precedente.");
    historyStep(PageRequest::Kind::Back, webkit_back_forward_list_get_back_item(
                                             webkit_web_view_get_back_forward_list(m_view)));
}

void WebKitBrowser::GoForward()
{
    if (!webkit_web_view_can_go_forward(view()))
        throw Failure("Non c'è una pagina successiva.");
    historyStep(PageRequest::Kind::Forward, webkit_back_forward_list_get_forward_item(
                                                webkit_web_view_get_back_forward_list(m_view)));
}

void WebKitBrowser::historyStep(PageRequest::Kind kind, WebKitBackForwardListItem *item)
{
    request(
        {kind, item ? webkit_back_forward_list_item_get_uri(item) : "", isSameDocumentStep(item)});
}

void WebKitBrowser::Refresh()
{
    if (LocationURL().empty())
        return;
    request({PageRequest::Kind::Reload, LocationURL(), false});
}

void WebKitBrowser::RefreshBypassingCache()
{
    if (LocationURL().empty())
        return;
    request({PageRequest::Kind::ReloadBypassingCache, LocationURL(), false});
}

void WebKitBrowser::GoSearch()
{
    load(AddressResolver::SearchPage);
}

void WebKitBrowser::Stop()
{
    // Stopping is the user's word to stay on a page that asked to be confirmed.
    m_leavePage.answer(false);
    m_page.stop();
}

void WebKitBrowser::close()
{
    m_page.close();
    m_notRespondingDelay.disconnect();
    m_notResponding.withdraw();
    m_leavePage.answer(true);
    pageLeft();
    // Nothing of the page may run on with no window to show it: an empty document takes its
    // place (ending the process would end the downloads it started too), and a page that does
    // not let go is ended once the engine says so.
    if (!m_view)
        return;
    webkit_web_view_load_html(m_view, "", "about:blank");
    // The engine may not say so of a page in a window no longer shown.
    m_notRespondingDelay = Glib::signal_timeout().connect(
        [this] {
            if (webkit_web_view_is_loading(m_view))
                webkit_web_view_terminate_web_process(m_view);
            return false;
        },
        ClosedPageDelayMs);
}

void WebKitBrowser::pageLeft()
{
    // Questions of a page that has gone are not answered by the user.
    m_permissions.pageLeft();
    m_authentication.pageLeft();
    m_scriptDialogs.pageLeft();
    m_certificate.withdraw();
}

// What the page's life asks of the view.

void WebKitBrowser::start(const PageRequest &request)
{
    if (m_inTermination) {
        afterTermination([this, request] { start(request); });
        return;
    }
    // What waited for the process's end is replaced by what is asked now.
    m_afterTermination.disconnect();
    // A script's message holds the page, and with it every load asked for, until it is answered.
    m_scriptDialogs.cancel();
    switch (request.kind) {
    case PageRequest::Kind::Address:
        webkit_web_view_load_uri(view(), request.address.c_str());
        break;
    case PageRequest::Kind::Back:
        webkit_web_view_go_back(view());
        break;
    case PageRequest::Kind::Forward:
        webkit_web_view_go_forward(view());
        break;
    case PageRequest::Kind::Reload:
        webkit_web_view_reload(view());
        break;
    case PageRequest::Kind::ReloadBypassingCache:
        webkit_web_view_reload_bypass_cache(view());
        break;
    }
}

void WebKitBrowser::stopLoading()
{
    m_afterTermination.disconnect();
    if (m_view)
        webkit_web_view_stop_loading(m_view);
}

void WebKitBrowser::endProcess()
{
    m_afterTermination.disconnect();
    m_notRespondingDelay.disconnect();
    m_notResponding.withdraw();
    webkit_web_view_terminate_web_process(view());
}

void WebKitBrowser::showOwnPage(OwnPage page, const std::string &address)
{
    if (m_inTermination) {
        afterTermination([this, page, address] { showOwnPage(page, address); });
        return;
    }
    m_afterTermination.disconnect();
    std::string html;
    std::string uri = address;
    switch (page) {
    case OwnPage::Failure:
        uri = m_failure.uri;
        html = m_failure.certificate
                   ? ErrorPages::tlsFailed(uri, m_failure.host, m_failure.certificateErrors,
                                           actionFor("proceed"))
                   : ErrorPages::loadFailed(uri, m_failure.problem, actionFor("retry"));
        break;
    case OwnPage::BlockedPort:
        html = ErrorPages::loadFailed(uri, ErrorPages::LoadProblem::BlockedPort, "");
        break;
    case OwnPage::Crashed:
        html = ErrorPages::crashed(uri, m_termination == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT,
                                   actionFor("reload"));
        break;
    case OwnPage::Ended:
        html = ErrorPages::stopped(uri, actionFor("reload"));
        break;
    }
    // Shown as the address's own page, as the engine's error page was: the window names it and
    // lists its address.
    webkit_web_view_load_alternate_html(view(), html.c_str(),
                                        uri.empty() ? "about:blank" : uri.c_str(), nullptr);
}

bool WebKitBrowser::refuses(const std::string &address) const
{
    return onBlockedPort(address);
}

void WebKitBrowser::loadEnded()
{
    m_downloadComplete.emit();
}

void WebKitBrowser::navigationCompleted(const std::string &address)
{
    m_navigateComplete.emit(address);
}

std::string WebKitBrowser::actionFor(const char *name) const
{
    return ActionScheme + m_pageToken + "/" + name;
}

bool WebKitBrowser::runPageAction(const std::string &uri)
{
    // Links to our actions go nowhere else, whoever follows them; only the page of ours that
    // is shown now, which alone knows the secret, has them carried out.
    if (uri.rfind(ActionScheme, 0) != 0)
        return false;
    if (m_page.state() != PageLoad::State::OwnPageShown)
        return true;
    if (uri == actionFor("retry") && !m_failure.uri.empty()) {
        load(m_failure.uri);
    } else if (uri == actionFor("proceed") && m_certificate.canAsk()) {
        m_certificate.ask([this](const std::string &accepted) { load(accepted); });
    } else if (uri == actionFor("reload")) {
        Refresh();
    }
    return true;
}

bool WebKitBrowser::mayOpenHere(const std::string &uri) const
{
    // What a page asks to open in a new window loads here as if the user had asked for it, so
    // a web page must not reach local files that way.
    const std::string scheme = schemeOf(uri);
    if (scheme == "http" || scheme == "https")
        return true;
    return scheme == "file" && schemeOf(LocationURL()) == "file";
}

// What the view's signals tell.

void WebKitBrowser::loadChanged(WebKitLoadEvent event)
{
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        m_page.started();
        break;
    case WEBKIT_LOAD_REDIRECTED:
        m_page.redirected(engineUri());
        break;
    case WEBKIT_LOAD_COMMITTED:
        pageLeft();
        m_page.committed(engineUri());
        m_linkTarget.hide();
        readSecurity();
        break;
    case WEBKIT_LOAD_FINISHED:
        m_page.finished(webkit_web_view_is_loading(m_view));
        break;
    }
}

void WebKitBrowser::loadFailed(const char *uri, const GError *error)
{
    PageLoad::Failure failure = PageLoad::Failure::Error;
    // A stopped load, and a response handed over to a download, are no failure to show.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
        failure = PageLoad::Failure::Cancelled;
    else if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                             WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
             g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION))
        failure = PageLoad::Failure::Download;
    else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        failure = PageLoad::Failure::ConnectionCancelled;
    const std::string address = uri ? uri : "";
    // Our page, when one follows, tells of this load's failure, never of an earlier one's.
    if (failure == PageLoad::Failure::Error || failure == PageLoad::Failure::ConnectionCancelled)
        m_failure = {address, ErrorPages::classify(error), false, 0, {}};
    m_page.failed(failure, address, webkit_web_view_is_loading(m_view));
}

void WebKitBrowser::certificateRefused(const char *uri, GTlsCertificate *certificate,
                                       GTlsCertificateFlags errors)
{
    const std::string address = uri ? uri : "";
    const std::string host = ErrorPages::hostOf(address);
    if (m_certificate.acceptedJustNow(certificate, host)) {
        load(address);
        return;
    }
    m_certificate.refused(certificate, host, address);
    m_failure = {address, ErrorPages::LoadProblem::Other, true, unsigned(errors), host};
    m_page.failed(PageLoad::Failure::Error, address, webkit_web_view_is_loading(m_view));
}

void WebKitBrowser::loadingChanged()
{
    const bool loading = webkit_web_view_is_loading(m_view);
    m_page.loadingChanged(loading);
    // Whatever the engine reports with its loading flag going down, it reports at once.
    if (!loading && !m_settled.connected())
        m_settled = Glib::signal_idle().connect([this] {
            handle([this] { m_page.loadingSettled(); });
            return false;
        });
}

void WebKitBrowser::titleChanged()
{
    const char *title = webkit_web_view_get_title(m_view);
    m_page.titleChanged(title ? title : "");
}

void WebKitBrowser::uriChanged()
{
    m_page.uriChanged(engineUri());
}

void WebKitBrowser::processTerminated(WebKitWebProcessTerminationReason reason)
{
    m_termination = reason;
    m_notRespondingDelay.disconnect();
    m_notResponding.withdraw();
    pageLeft();
    // The engine goes on telling of the process's end (its loading flag, its address) after
    // this signal: what the page's life asks of the view now goes to it after that.
    m_inTermination = true;
    m_page.processEnded();
    m_inTermination = false;
}

void WebKitBrowser::afterTermination(std::function<void()> action)
{
    m_afterTermination.disconnect();
    m_afterTermination = Glib::signal_idle().connect(
        [this, action = std::move(action)] {
            handle(action);
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void WebKitBrowser::respondingChanged()
{
    const bool responding = webkit_web_view_get_is_web_process_responsive(m_view);
    if (m_page.state() == PageLoad::State::Closed) {
        if (!responding)
            webkit_web_view_terminate_web_process(m_view);
        return;
    }
    m_page.respondingChanged(responding);
    m_notRespondingDelay.disconnect();
    if (responding || m_page.responding()) {
        m_notResponding.withdraw();
        return;
    }
    // A page that stays so for a while is put to the user, unless a request has ended it.
    m_notRespondingDelay = Glib::signal_timeout().connect(
        [this] {
            handle([this] {
                if (m_page.responding() || m_page.state() == PageLoad::State::EndingProcess ||
                    m_page.state() == PageLoad::State::Closed)
                    return;
                m_notResponding.ask(LocationURL(), [this] { m_page.endPage(); });
            });
            return false;
        },
        NotRespondingQuestionDelayMs);
}

void WebKitBrowser::openRequested(WebKitNavigationAction *action)
{
    WebKitURIRequest *request = webkit_navigation_action_get_request(action);
    const char *uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri && mayOpenHere(uri))
        webkit_web_view_load_request(m_view, request);
}

bool WebKitBrowser::scriptDialog(WebKitScriptDialog *dialog)
{
    if (webkit_script_dialog_get_dialog_type(dialog) ==
        WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        if (m_page.leaveWithoutAsking()) {
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            return true;
        }
        m_leavePage.ask(dialog, engineUri(),
                        [this](bool leave) { m_page.leaveAnswered(leave, shownUri()); });
        return true;
    }
    // While a request waits for the page to let go, its messages are answered at once, as
    // cancelled; a page that keeps asking is ended so that the request can go on.
    if (m_page.scriptDialogAsked()) {
        if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return true;
    }
    return m_scriptDialogs.show(dialog, engineUri());
}

void WebKitBrowser::permissionRequested(WebKitPermissionRequest *request)
{
    if (!m_permissions.request(request, engineUri()))
        webkit_permission_request_deny(request);
}

void WebKitBrowser::authenticationRequested(WebKitAuthenticationRequest *request)
{
    if (!m_authentication.request(request))
        webkit_authentication_request_cancel(request);
}

bool WebKitBrowser::decidePolicy(WebKitPolicyDecision *decision, WebKitPolicyDecisionType type)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitURIRequest *request = webkit_navigation_action_get_request(
            webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
        const char *uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        if (!uri || std::string(uri).rfind(ActionScheme, 0) != 0)
            return false;
        // No load follows a navigation told to go nowhere.
        webkit_policy_decision_ignore(decision);
        m_page.refused();
        runPageAction(uri);
        return true;
    }
    // A response the engine cannot show is downloaded; by default it would be dropped.
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return false;
    auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_mime_type_supported(response))
        return false;
    webkit_policy_decision_download(decision);
    return true;
}

void WebKitBrowser::userInput(bool key)
{
    // A click may open the menu of guesses: the dictionaries are there for it.
    if (!key) {
        m_spelling.disconnect();
        m_engine.checkSpelling();
        return;
    }
    if (m_engine.checksSpelling())
        return;
    // Loading them holds the main loop, some 100 ms, and with it the keys typed: the engine
    // hands the page one key at a time, the next when the page has taken the last. They load
    // once typing pauses.
    m_spelling.disconnect();
    m_spelling = Glib::signal_timeout().connect(
        [this] {
            handle([this] { m_engine.checkSpelling(); });
            return false;
        },
        TypingPauseMs, Glib::PRIORITY_LOW);
}

bool WebKitBrowser::scrolled(const GdkEventScroll &event)
{
    constexpr auto modifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
    if ((event.state & modifiers) != GDK_CONTROL_MASK)
        return false;
    int direction = 0;
    if (event.direction == GDK_SCROLL_UP)
        direction = 1;
    else if (event.direction == GDK_SCROLL_DOWN)
        direction = -1;
    else if (event.direction == GDK_SCROLL_SMOOTH && event.delta_y != 0)
        direction = event.delta_y < 0 ? 1 : -1;
    if (direction != 0)
        stepZoom(direction);
    return true;
}

void WebKitBrowser::mouseTargetChanged(WebKitHitTestResult *target)
{
    const char *uri = webkit_hit_test_result_context_is_link(target)
                          ? webkit_hit_test_result_get_link_uri(target)
                          : nullptr;
    m_linkTarget.pointAt(uri ? uri : "");
}

void WebKitBrowser::pointerMoved(const GdkEventMotion &event)
{
    m_linkTarget.pointerMoved(event.x, event.y);
}

void WebKitBrowser::readSecurity()
{
    GTlsCertificate *certificate = nullptr;
    GTlsCertificateFlags errors{};
    const bool known = webkit_web_view_get_tls_info(m_view, &certificate, &errors) && certificate;
    const bool ownPage = m_page.state() == PageLoad::State::OwnPageOnItsWay ||
                         m_page.state() == PageLoad::State::OwnPageShown;
    const ConnectionSecurity security =
        PageSecurity::of(engineUri(), ownPage, known, unsigned(errors));
    if (security == m_security)
        return;
    m_security = security;
    m_connectionSecurityChanged.emit();
}

// The view's signals, each handed to its member at the handler's edge.

void WebKitBrowser::onLoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, event] { b->loadChanged(event); });
}

gboolean WebKitBrowser::onLoadFailed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error,
                                     gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, uri, error] { b->loadFailed(uri, error); });
    // The engine's own error page is one English sentence.
    return TRUE;
}

gboolean WebKitBrowser::onTlsErrors(WebKitWebView *, gchar *uri, GTlsCertificate *certificate,
                                    GTlsCertificateFlags errors, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([=] { b->certificateRefused(uri, certificate, errors); });
    return TRUE;
}

void WebKitBrowser::onIsLoading(GObject *, GParamSpec *, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b] { b->loadingChanged(); });
}

void WebKitBrowser::onTitle(GObject *, GParamSpec *, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b] { b->titleChanged(); });
}

void WebKitBrowser::onUri(GObject *, GParamSpec *, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b] { b->uriChanged(); });
}

void WebKitBrowser::onResponsive(GObject *, GParamSpec *, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b] { b->respondingChanged(); });
}

void WebKitBrowser::onTerminated(WebKitWebView *, WebKitWebProcessTerminationReason reason,
                                 gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, reason] { b->processTerminated(reason); });
}

GtkWidget *WebKitBrowser::onCreate(WebKitWebView *, WebKitNavigationAction *action, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, action] { b->openRequested(action); });
    return nullptr;
}

gboolean WebKitBrowser::onScriptDialog(WebKitWebView *, WebKitScriptDialog *dialog, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    bool taken = false;
    b->handle([b, dialog, &taken] { taken = b->scriptDialog(dialog); });
    return taken;
}

gboolean WebKitBrowser::onPermissionRequest(WebKitWebView *, WebKitPermissionRequest *request,
                                            gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    bool handled = false;
    b->handle([b, request, &handled] {
        b->permissionRequested(request);
        handled = true;
    });
    // Unanswered, it is denied.
    if (!handled)
        webkit_permission_request_deny(request);
    return TRUE;
}

gboolean WebKitBrowser::onAuthenticate(WebKitWebView *, WebKitAuthenticationRequest *request,
                                       gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    bool handled = false;
    b->handle([b, request, &handled] {
        b->authenticationRequested(request);
        handled = true;
    });
    if (!handled)
        webkit_authentication_request_cancel(request);
    return TRUE;
}

gboolean WebKitBrowser::onDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision,
                                       WebKitPolicyDecisionType type, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    bool decided = false;
    b->handle([&] { decided = b->decidePolicy(decision, type); });
    return decided;
}

gboolean WebKitBrowser::onScroll(GtkWidget *, GdkEventScroll *event, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    bool taken = false;
    b->handle([&] { taken = b->scrolled(*event); });
    return taken;
}

void WebKitBrowser::onMouseTarget(WebKitWebView *, WebKitHitTestResult *target, guint,
                                  gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, target] { b->mouseTargetChanged(target); });
}

gboolean WebKitBrowser::onMotion(GtkWidget *, GdkEventMotion *event, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, event] { b->pointerMoved(*event); });
    return FALSE;
}

gboolean WebKitBrowser::onInput(GtkWidget *, GdkEvent *event, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    const bool key = event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE;
    // A modifier alone types nothing: Alt on its way to an access key, Ctrl to a shortcut.
    if (key && isModifier(event->key))
        return FALSE;
    b->handle([b, key] { b->userInput(key); });
    return FALSE;
}

namespace {

constexpr double zoomSteps[] = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1,
                                1.2, 1.33, 1.5,  1.7, 2.0, 2.4, 3.0};

} // namespace

double WebKitBrowser::zoomLevel() const
{
    return m_view ? webkit_web_view_get_zoom_level(m_view) : 1.0;
}

void WebKitBrowser::stepZoom(int direction)
{
    const double level = zoomLevel();
    // The next step beyond the level now, whatever step it was set to.
    double next = level;
    if (direction > 0) {
        for (const double step : zoomSteps)
            if (step > level + 0.001) {
                next = step;
                break;
            }
    } else {
        for (auto it = std::rbegin(zoomSteps); it != std::rend(zoomSteps); ++it)
            if (*it < level - 0.001) {
                next = *it;
                break;
            }
    }
    webkit_web_view_set_zoom_level(view(), next);
}

void WebKitBrowser::zoomIn()
{
    stepZoom(1);
}

void WebKitBrowser::zoomOut()
{
    stepZoom(-1);
}

void WebKitBrowser::zoomReset()
{
    webkit_web_view_set_zoom_level(view(), 1.0);
}

void WebKitBrowser::print()
{
    WebKitPrintOperation *operation = webkit_print_operation_new(view());
    Gtk::Window *owner = ownerWindow();
    webkit_print_operation_run_dialog(operation, owner ? owner->gobj() : nullptr);
    g_object_unref(operation);
}

PageSearch *WebKitBrowser::search()
{
    view();
    return m_finder.get();
}

} // namespace trelvane
