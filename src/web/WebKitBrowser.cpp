#include "WebKitBrowser.h"

#include "AddressResolver.h"
#include "ErrorPages.h"
#include "GText.h"
#include "PageDialog.h"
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

} // namespace

WebKitBrowser::WebKitBrowser(WebEngine &engine, FailureReporter &reporter)
    : m_engine(engine)
    , m_reporter(reporter)
    , m_box(Gtk::ORIENTATION_VERTICAL)
    , m_permissions(reporter, [this] { return ownerWindow(); })
    , m_authentication(reporter, [this] { return ownerWindow(); })
    , m_scriptDialogs(reporter, [this] { return ownerWindow(); })
    , m_pageToken(GText(g_uuid_string_random()).get())
{
    // Making the view costs the window tens of milliseconds before it can show: it is made
    // once the window is on screen, unless something asks for it before.
    m_mapped = m_box.signal_map().connect([this] {
        m_mapped.disconnect();
        m_idle = Glib::signal_idle().connect([this] {
            handle([this] {
                if (!m_view) {
                    makeView();
                    prewarm();
                }
            });
            return false;
        });
    });
}

WebKitBrowser::~WebKitBrowser()
{
    m_mapped.disconnect();
    m_idle.disconnect();
    if (m_leaveDialog)
        m_leaveDialog->hide();
    if (m_certificateDialog)
        m_certificateDialog->hide();
    forgetCertificate();
    if (m_acceptedCertificate)
        g_object_unref(m_acceptedCertificate);
    if (m_pendingDialog) {
        webkit_script_dialog_close(m_pendingDialog);
        webkit_script_dialog_unref(m_pendingDialog);
    }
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
    // The box holds the view; only the view takes the keyboard.
    if (m_view)
        gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

WebKitWebView *WebKitBrowser::view()
{
    if (!m_view)
        makeView();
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
    connect("web-process-terminated", G_CALLBACK(onTerminated));
    connect("create", G_CALLBACK(onCreate));
    connect("script-dialog", G_CALLBACK(onScriptDialog));
    connect("permission-request", G_CALLBACK(onPermissionRequest));
    connect("authenticate", G_CALLBACK(onAuthenticate));
    connect("decide-policy", G_CALLBACK(onDecidePolicy));
    connect("scroll-event", G_CALLBACK(onScroll));
    m_finder = std::make_unique<PageFinder>(m_view);
    gtk_box_pack_start(GTK_BOX(m_box.gobj()), GTK_WIDGET(m_view), TRUE, TRUE, 0);
    gtk_widget_show(GTK_WIDGET(m_view));
}

void WebKitBrowser::prewarm()
{
    // An empty document starts the web process and leaves no history entry (load_uri of
    // about:blank would leave one).
    m_prewarming = true;
    webkit_web_view_load_html(m_view, "", "about:blank");
}

std::string WebKitBrowser::engineUri() const
{
    const char *uri = m_view ? webkit_web_view_get_uri(m_view) : nullptr;
    return uri ? uri : "";
}

std::string WebKitBrowser::LocationURL() const
{
    if (!m_view || !m_hasPage)
        return {};
    if (m_shownUri)
        return *m_shownUri;
    // A first load stopped before it showed anything leaves the empty start page, which is no
    // page of the user's and has no history entry.
    if (engineUri() == "about:blank" &&
        !webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(m_view)))
        return {};
    return engineUri();
}

std::string WebKitBrowser::LocationName() const
{
    if (!m_view || !m_hasPage)
        return {};
    // The engine gives no title, or an empty one, for a page without; never its address.
    const char *title = webkit_web_view_get_title(m_view);
    if (title && *title)
        return title;
    return LocationURL();
}

bool WebKitBrowser::isSameDocument(const std::string &uri) const
{
    const std::string current = LocationURL();
    return !current.empty() && uri.find('#') != std::string::npos &&
           withoutFragment(uri) == withoutFragment(current);
}

void WebKitBrowser::beginRequest(bool startsLoad)
{
    // The load this one replaces still reports its end, cancelled, maybe after this one has
    // started: that end is not this one's.
    // The empty start page ends before anything asked for after it starts; it is passed over
    // on its own.
    if (webkit_web_view_is_loading(view()) && !m_prewarming)
        ++m_replaced;
    m_retriedCancel = false;
    m_afterOwnPage = nullptr;
    m_requestedUri.clear();
    // A script's message holds the page, and with it every load asked for, until it is answered.
    m_scriptDialogs.cancel();
    m_ownPage = false;
    m_ownPageLoading = false;
    m_started = false;
    m_uriAtRequest = LocationURL();
    m_shownUri.reset();
    m_hasPage = true;
    // A same-document move starts no load, and the engine says nothing that would end one.
    if (startsLoad)
        m_busy = true;
}

// A step through the history starts no load when it only moves to another fragment of the page.
void WebKitBrowser::beginHistoryStep(WebKitBackForwardListItem *item)
{
    const std::string target = item ? webkit_back_forward_list_item_get_uri(item) : "";
    const std::string current = LocationURL();
    beginRequest(withoutFragment(target) != withoutFragment(current) ||
                 (target.find('#') == std::string::npos && current.find('#') == std::string::npos));
}

bool WebKitBrowser::refusedByTheEngine()
{
    // The engine puts its empty page in the place of an address on a port that belongs to
    // another service, and says nothing else.
    const std::string asked = std::exchange(m_requestedUri, {});
    if (engineUri() != "about:blank" || !onBlockedPort(asked))
        return false;
    showErrorPage(asked, ErrorPages::loadFailed(asked, ErrorPages::LoadProblem::BlockedPort, ""));
    return true;
}

bool WebKitBrowser::deferredForOwnPage(std::function<void()> request)
{
    // Our page, asked for before the new load, would take the new load's place and be shown
    // instead of it: the request waits until our page is there.
    if (!m_ownPageLoading || !m_view || !webkit_web_view_is_loading(m_view))
        return false;
    m_afterOwnPage = std::move(request);
    m_busy = true;
    return true;
}

void WebKitBrowser::load(const std::string &uri)
{
    if (uri.empty())
        return;
    // The engine runs a script address in the page and then looks busy for ever.
    if (schemeOf(uri) == "javascript")
        return;
    if (deferredForOwnPage([this, uri] { load(uri); }))
        return;
    beginRequest(!isSameDocument(uri));
    m_requestedUri = uri;
    webkit_web_view_load_uri(m_view, uri.c_str());
}

void WebKitBrowser::Navigate(const std::string &address)
{
    load(AddressResolver::resolve(address));
}

void WebKitBrowser::GoBack()
{
    if (!webkit_web_view_can_go_back(view()))
        throw Failure("Non c'è una pagina precedente.");
    if (deferredForOwnPage([this] { GoBack(); }))
        return;
    beginHistoryStep(
        webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(m_view)));
    webkit_web_view_go_back(m_view);
}

void WebKitBrowser::GoForward()
{
    if (!webkit_web_view_can_go_forward(view()))
        throw Failure("Non c'è una pagina successiva.");
    if (deferredForOwnPage([this] { GoForward(); }))
        return;
    beginHistoryStep(
        webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(m_view)));
    webkit_web_view_go_forward(m_view);
}

void WebKitBrowser::Refresh()
{
    if (LocationURL().empty())
        return;
    if (deferredForOwnPage([this] { Refresh(); }))
        return;
    beginRequest(true);
    webkit_web_view_reload(m_view);
}

void WebKitBrowser::GoSearch()
{
    load(AddressResolver::SearchPage);
}

void WebKitBrowser::Stop()
{
    m_afterOwnPage = nullptr;
    m_requestedUri.clear();
    if (m_view)
        webkit_web_view_stop_loading(m_view);
    m_busy = false;
    m_replaced = 0;
}

void WebKitBrowser::loadEnded()
{
    m_busy = false;
    m_downloadComplete.emit();
    const std::string uri = LocationURL();
    if (!m_failed && !uri.empty())
        m_navigateComplete.emit(uri);
}

void WebKitBrowser::stayOnPage()
{
    // The engine keeps the refused address as its own and goes on looking busy.
    WebKitBackForwardListItem *current =
        webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(m_view));
    m_shownUri = current ? webkit_back_forward_list_item_get_uri(current) : m_uriAtRequest;
    if (m_busy) {
        m_busy = false;
        m_downloadComplete.emit();
    }
}

void WebKitBrowser::onLoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, event] {
        if (event == WEBKIT_LOAD_FINISHED && b->m_cancelled && b->m_replaced > 0) {
            --b->m_replaced;
            b->m_cancelled = false;
            return;
        }
        if (b->m_prewarming) {
            if (event == WEBKIT_LOAD_FINISHED)
                b->m_prewarming = false;
            return;
        }
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            b->m_started = true;
            b->m_failed = false;
            b->m_cancelled = false;
            b->m_hasPage = true;
            b->m_shownUri.reset();
            if (!b->m_ownPage)
                b->m_busy = true;
            [[fallthrough]];
        case WEBKIT_LOAD_REDIRECTED:
        case WEBKIT_LOAD_COMMITTED:
            if (event == WEBKIT_LOAD_COMMITTED) {
                b->pageLeft();
                b->m_ownPageShown = b->m_ownPageLoading;
                b->m_ownPageLoading = false;
                if (b->refusedByTheEngine())
                    return;
                if (b->m_afterOwnPage) {
                    const auto request = std::move(b->m_afterOwnPage);
                    b->m_afterOwnPage = nullptr;
                    request();
                    return;
                }
            }
            if (!b->m_ownPage && !b->engineUri().empty())
                b->m_lastUri = b->engineUri();
            break;
        case WEBKIT_LOAD_FINISHED:
            // A load that another one replaced ends while the engine is still loading.
            if (webkit_web_view_is_loading(b->m_view))
                return;
            if (b->m_ownPage) {
                b->m_ownPage = false;
                b->m_busy = false;
                b->m_downloadComplete.emit();
                return;
            }
            b->m_replaced = 0;
            b->loadEnded();
            break;
        }
    });
}

gboolean WebKitBrowser::onLoadFailed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error,
                                     gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->m_failed = true;
    b->m_cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    // A stopped load, and a response handed over to a download, are no failure to show.
    if (b->m_cancelled ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION) ||
        b->m_ownPage || b->m_prewarming)
        return TRUE;
    // The engine's own error page is one English sentence.
    b->handle([b, uri, error] {
        const std::string address = uri ? uri : "";
        // On a busy machine the network process now and then gives up a TLS handshake as
        // cancelled although nobody cancelled it (a stop is the engine's own error): asked
        // again, it answers.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) && !b->m_retriedCancel) {
            b->load(address);
            b->m_retriedCancel = true;
            return;
        }
        b->showErrorPage(address, ErrorPages::loadFailed(address, ErrorPages::classify(error),
                                                         b->actionFor("retry")));
    });
    return TRUE;
}

gboolean WebKitBrowser::onTlsErrors(WebKitWebView *, gchar *uri, GTlsCertificate *certificate,
                                    GTlsCertificateFlags errors, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->m_failed = true;
    b->handle([b, uri, certificate, errors] {
        const std::string address = uri ? uri : "";
        const std::string hostName = ErrorPages::hostOf(address);
        // The engine may have started the load before it learnt that the user accepted this
        // very certificate: the network process hears of the two on different channels.
        if (b->m_acceptedCertificate && b->m_acceptedHost == hostName &&
            g_tls_certificate_is_same(b->m_acceptedCertificate, certificate) &&
            b->m_acceptedRetries < 3) {
            ++b->m_acceptedRetries;
            b->load(address);
            return;
        }
        b->forgetCertificate();
        b->m_rejectedCertificate = G_TLS_CERTIFICATE(g_object_ref(certificate));
        b->m_rejectedHost = hostName;
        b->showErrorPage(address,
                         ErrorPages::tlsFailed(address, hostName, errors, b->actionFor("proceed")));
    });
    return TRUE;
}

void WebKitBrowser::forgetCertificate()
{
    if (m_rejectedCertificate)
        g_object_unref(m_rejectedCertificate);
    m_rejectedCertificate = nullptr;
    m_rejectedHost.clear();
}

void WebKitBrowser::showErrorPage(const std::string &uri, const std::string &html)
{
    // Shown as the failed address's own page, as the engine's error page was: the window
    // names it and lists its address.
    m_errorUri = uri;
    m_requestedUri.clear();
    m_ownPageLoading = true;
    webkit_web_view_load_alternate_html(m_view, html.c_str(),
                                        uri.empty() ? "about:blank" : uri.c_str(), nullptr);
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
    if (!m_ownPageShown)
        return true;
    const std::string fragment = uri;
    if (fragment == actionFor("retry") && !m_errorUri.empty()) {
        load(m_errorUri);
    } else if (fragment == actionFor("proceed") && m_rejectedCertificate) {
        askToAcceptCertificate();
    } else if (fragment == actionFor("reload")) {
        Refresh();
    }
    return true;
}

void WebKitBrowser::askToAcceptCertificate()
{
    m_certificateDialog =
        std::make_unique<Gtk::MessageDialog>("Accettare il certificato di " + m_rejectedHost + "?",
                                             false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
    m_certificateDialog->set_name("certificateQuestion");
    m_certificateDialog->set_title(m_rejectedHost);
    m_certificateDialog->set_secondary_text(
        "Il certificato non è stato verificato: chi lo presenta potrebbe non essere il sito che "
        "si vuole raggiungere. Se si procede, questo certificato verrà accettato per " +
        m_rejectedHost + " fino alla chiusura di Trelvane.");
    m_certificateDialog->add_button("_Annulla", Gtk::RESPONSE_CANCEL);
    m_certificateDialog->add_button("_Procedi", Gtk::RESPONSE_OK);
    m_certificateDialog->set_default_response(Gtk::RESPONSE_CANCEL);
    PageDialog::attach(*m_certificateDialog, ownerWindow(), m_reporter, [this](int response) {
        m_certificateDialog->hide();
        if (response != Gtk::RESPONSE_OK || !m_rejectedCertificate)
            return;
        webkit_web_context_allow_tls_certificate_for_host(m_engine.context(), m_rejectedCertificate,
                                                          m_rejectedHost.c_str());
        if (m_acceptedCertificate)
            g_object_unref(m_acceptedCertificate);
        m_acceptedCertificate = G_TLS_CERTIFICATE(g_object_ref(m_rejectedCertificate));
        m_acceptedHost = m_rejectedHost;
        m_acceptedRetries = 0;
        const std::string uri = m_errorUri;
        forgetCertificate();
        load(uri);
    });
    m_certificateDialog->show();
}

void WebKitBrowser::onIsLoading(GObject *, GParamSpec *, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b] {
        // A move inside the document, however it was asked for, only toggles is-loading.
        if (!b->m_prewarming && !webkit_web_view_is_loading(b->m_view) && b->m_busy &&
            !b->m_started && b->m_replaced == 0) {
            b->m_busy = false;
            b->m_downloadComplete.emit();
        }
    });
}

void WebKitBrowser::onTitle(GObject *, GParamSpec *, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b] {
        // The title often comes after the load has ended, and a script may change it later.
        if (!b->m_prewarming && b->m_hasPage && !b->m_busy)
            b->m_downloadComplete.emit();
    });
}

void WebKitBrowser::onUri(GObject *, GParamSpec *, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b] {
        if (b->m_prewarming || b->m_ownPage)
            return;
        b->m_shownUri.reset();
        if (!b->engineUri().empty())
            b->m_lastUri = b->engineUri();
    });
}

void WebKitBrowser::onTerminated(WebKitWebView *, WebKitWebProcessTerminationReason reason,
                                 gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, reason] {
        b->m_busy = false;
        b->m_prewarming = false;
        b->pageLeft();
        b->showStoppedPage(reason);
        b->m_downloadComplete.emit();
    });
}

void WebKitBrowser::showStoppedPage(WebKitWebProcessTerminationReason reason)
{
    // The view would go on showing the dead page's last frame.
    const std::string address = m_hasPage ? m_lastUri : std::string();
    m_ownPage = true;
    m_hasPage = true;
    m_errorUri.clear();
    m_ownPageLoading = true;
    webkit_web_view_load_alternate_html(
        m_view,
        ErrorPages::crashed(address, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT,
                            actionFor("reload"))
            .c_str(),
        address.empty() ? "about:blank" : address.c_str(), nullptr);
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

GtkWidget *WebKitBrowser::onCreate(WebKitWebView *, WebKitNavigationAction *action, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    b->handle([b, action] {
        WebKitURIRequest *request = webkit_navigation_action_get_request(action);
        const char *uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        if (uri && b->mayOpenHere(uri))
            webkit_web_view_load_request(b->m_view, request);
    });
    return nullptr;
}

gboolean WebKitBrowser::onScriptDialog(WebKitWebView *, WebKitScriptDialog *dialog, gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    if (webkit_script_dialog_get_dialog_type(dialog) !=
        WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        bool taken = false;
        b->handle([b, dialog, &taken] { taken = b->m_scriptDialogs.show(dialog, b->engineUri()); });
        return taken;
    }
    b->handle([b, dialog] {
        if (b->m_leavePage) {
            const bool leave = b->m_leavePage();
            webkit_script_dialog_confirm_set_confirmed(dialog, leave);
            if (!leave)
                b->stayOnPage();
            return;
        }
        b->askToLeave(dialog);
    });
    return TRUE;
}

void WebKitBrowser::askToLeave(WebKitScriptDialog *dialog)
{
    // Answered later: the engine waits for webkit_script_dialog_close().
    if (m_pendingDialog) {
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return;
    }
    m_pendingDialog = webkit_script_dialog_ref(dialog);
    m_leaveDialog = std::make_unique<Gtk::MessageDialog>(
        "Lasciare questa pagina?", false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    m_leaveDialog->set_title(ScriptDialogs::titleFor(engineUri()));
    m_leaveDialog->set_secondary_text(
        "La pagina chiede conferma prima di essere lasciata: ciò che vi è stato scritto potrebbe "
        "andare perso.");
    m_leaveDialog->add_button("_Resta", Gtk::RESPONSE_CANCEL);
    m_leaveDialog->add_button("_Lascia la pagina", Gtk::RESPONSE_OK);
    m_leaveDialog->set_default_response(Gtk::RESPONSE_CANCEL);
    PageDialog::attach(*m_leaveDialog, ownerWindow(), m_reporter, [this](int response) {
        const bool leave = response == Gtk::RESPONSE_OK;
        WebKitScriptDialog *pending = m_pendingDialog;
        m_pendingDialog = nullptr;
        webkit_script_dialog_confirm_set_confirmed(pending, leave);
        webkit_script_dialog_close(pending);
        webkit_script_dialog_unref(pending);
        m_leaveDialog->hide();
        if (!leave)
            stayOnPage();
    });
    m_leaveDialog->show();
}

} // namespace trelvane

namespace trelvane {

void WebKitBrowser::pageLeft()
{
    // Questions of a page that has gone are not answered by the user.
    m_permissions.pageLeft();
    m_authentication.pageLeft();
    m_scriptDialogs.pageLeft();
}

gboolean WebKitBrowser::onPermissionRequest(WebKitWebView *, WebKitPermissionRequest *request,
                                            gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    bool taken = false;
    b->handle([b, request, &taken] { taken = b->m_permissions.request(request, b->engineUri()); });
    if (!taken)
        webkit_permission_request_deny(request);
    return TRUE;
}

gboolean WebKitBrowser::onAuthenticate(WebKitWebView *, WebKitAuthenticationRequest *request,
                                       gpointer self)
{
    auto *b = static_cast<WebKitBrowser *>(self);
    bool taken = false;
    b->handle([b, request, &taken] { taken = b->m_authentication.request(request); });
    if (!taken)
        webkit_authentication_request_cancel(request);
    return TRUE;
}

gboolean WebKitBrowser::onDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision,
                                       WebKitPolicyDecisionType type, gpointer self)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto *b = static_cast<WebKitBrowser *>(self);
        WebKitURIRequest *request = webkit_navigation_action_get_request(
            webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
        const char *uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        bool action = false;
        if (uri)
            b->handle([b, uri, &action] { action = b->runPageAction(uri); });
        if (!action)
            return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // A response the engine cannot show is downloaded; by default it would be dropped.
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_mime_type_supported(response))
        return FALSE;
    webkit_policy_decision_download(decision);
    return TRUE;
}

gboolean WebKitBrowser::onScroll(GtkWidget *, GdkEventScroll *event, gpointer self)
{
    constexpr auto modifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
    if ((event->state & modifiers) != GDK_CONTROL_MASK)
        return FALSE;
    auto *b = static_cast<WebKitBrowser *>(self);
    int direction = 0;
    if (event->direction == GDK_SCROLL_UP)
        direction = 1;
    else if (event->direction == GDK_SCROLL_DOWN)
        direction = -1;
    else if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0)
        direction = event->delta_y < 0 ? 1 : -1;
    if (direction != 0)
        b->handle([b, direction] { b->stepZoom(direction); });
    return TRUE;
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

void WebKitBrowser::RefreshBypassingCache()
{
    if (LocationURL().empty())
        return;
    if (deferredForOwnPage([this] { RefreshBypassingCache(); }))
        return;
    beginRequest(true);
    webkit_web_view_reload_bypass_cache(m_view);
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
