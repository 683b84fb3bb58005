#pragma once

#include "AuthenticationRequests.h"
#include "PageFinder.h"
#include "PermissionRequests.h"
#include "ScriptDialogs.h"
#include "WebBrowserControl.h"

#include <gtkmm/box.h>
#include <gtkmm/messagedialog.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trelvane {

class FailureReporter;
class WebEngine;

// The web browser control on WebKitGTK. Busy is the control's own flag, so polling it costs
// nothing: it is set when a load is asked for and cleared when the load has ended, also when
// it never starts (a page that asks to stay) or its web process dies. The engine's view is
// made once the widget shows, and its web process started at once, so that the window shows
// quickly and the first address does not wait for a process to start.
class WebKitBrowser : public WebBrowserControl {
public:
    WebKitBrowser(WebEngine &engine, FailureReporter &reporter);
    ~WebKitBrowser() override;
    WebKitBrowser(const WebKitBrowser &) = delete;
    WebKitBrowser &operator=(const WebKitBrowser &) = delete;

    Gtk::Widget &widget() override { return m_box; }
    void focusPage() override;

    // The address box's text, resolved by AddressResolver; text that resolves to nothing
    // loads nothing.
    void Navigate(const std::string &address) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void GoSearch() override;
    void Stop() override;
    bool Busy() const override { return m_busy; }
    // The page's title, or its address when it has none.
    std::string LocationName() const override;
    std::string LocationURL() const override;

    void RefreshBypassingCache() override;
    // In steps, from 30 % to 300 %; Ctrl with the wheel over the page does the same.
    void zoomIn() override;
    void zoomOut() override;
    void zoomReset() override;
    double zoomLevel() const;
    // Through GTK's print dialog, owned by the window.
    void print() override;
    PageSearch *search() override;

    // The engine's view, made now if the widget has not shown yet.
    WebKitWebView *view();
    // Asks whether to leave a page that wants to be confirmed first; true leaves it. Unset,
    // the control asks the user in a dialog of its own.
    void setLeavePageQuestion(std::function<bool()> question) { m_leavePage = std::move(question); }

private:
    void makeView();
    void prewarm();
    void load(const std::string &uri);
    void beginRequest(bool startsLoad);
    void beginHistoryStep(WebKitBackForwardListItem *item);
    bool isSameDocument(const std::string &uri) const;
    std::string engineUri() const;
    void loadEnded();
    void stayOnPage();
    void showStoppedPage(WebKitWebProcessTerminationReason reason);
    void askToLeave(WebKitScriptDialog *dialog);
    // Our own pages in place of one that could not be shown, and what their buttons do.
    void showErrorPage(const std::string &uri, const std::string &html);
    std::string actionFor(const char *name) const;
    bool runPageAction(const std::string &uri);
    void askToAcceptCertificate();
    bool deferredForOwnPage(std::function<void()> request);
    bool refusedByTheEngine();
    void forgetCertificate();
    bool mayOpenHere(const std::string &uri) const;
    void handle(const std::function<void()> &handler);
    Gtk::Window *ownerWindow();
    void stepZoom(int direction);
    void pageLeft();

    static void onLoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error,
                                 gpointer self);
    static gboolean onTlsErrors(WebKitWebView *, gchar *uri, GTlsCertificate *certificate,
                                GTlsCertificateFlags errors, gpointer self);
    static void onIsLoading(GObject *, GParamSpec *, gpointer self);
    static void onTitle(GObject *, GParamSpec *, gpointer self);
    static void onUri(GObject *, GParamSpec *, gpointer self);
    static void onTerminated(WebKitWebView *, WebKitWebProcessTerminationReason reason,
                             gpointer self);
    static GtkWidget *onCreate(WebKitWebView *, WebKitNavigationAction *action, gpointer self);
    static gboolean onScriptDialog(WebKitWebView *, WebKitScriptDialog *dialog, gpointer self);
    static gboolean onPermissionRequest(WebKitWebView *, WebKitPermissionRequest *request,
                                        gpointer self);
    static gboolean onAuthenticate(WebKitWebView *, WebKitAuthenticationRequest *request,
                                   gpointer self);
    static gboolean onDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static gboolean onScroll(GtkWidget *, GdkEventScroll *event, gpointer self);

    WebEngine &m_engine;
    FailureReporter &m_reporter;
    Gtk::Box m_box;
    WebKitWebView *m_view = nullptr;
    std::vector<gulong> m_handlers;
    PermissionRequests m_permissions;
    AuthenticationRequests m_authentication;
    ScriptDialogs m_scriptDialogs;
    std::unique_ptr<PageFinder> m_finder;
    sigc::connection m_mapped;
    sigc::connection m_idle;

    bool m_busy = false;
    // A load has started since the last request: until then an ended load is not ours.
    bool m_started = false;
    bool m_failed = false;
    bool m_cancelled = false;
    // Loads that requests of ours replaced and whose cancelled end is still to come.
    int m_replaced = 0;
    // The empty page that starts the web process, and our own page after a crash: loads the
    // window is not told about as its own.
    bool m_prewarming = false;
    bool m_ownPage = false;
    // Something other than the empty start page has been asked for.
    bool m_hasPage = false;
    std::string m_uriAtRequest;
    std::string m_lastUri;
    // The engine keeps the address of a navigation the page refused; this is what it shows.
    std::optional<std::string> m_shownUri;

    // The buttons of our own pages are links to addresses with this secret in them, which the
    // control catches: no other page can press them.
    std::string m_pageToken;
    bool m_ownPageLoading = false;
    bool m_ownPageShown = false;
    // The address of the last load asked for, until the engine commits to a page.
    std::string m_requestedUri;
    // What was asked for while our page was on its way.
    std::function<void()> m_afterOwnPage;
    // The address that our error page stands for, and for a TLS error the certificate that
    // the user may accept for its host.
    std::string m_errorUri;
    GTlsCertificate *m_rejectedCertificate = nullptr;
    std::string m_rejectedHost;
    // The certificate last accepted, for the one load that may not know it yet.
    GTlsCertificate *m_acceptedCertificate = nullptr;
    std::string m_acceptedHost;
    int m_acceptedRetries = 0;
    bool m_retriedCancel = false;
    std::unique_ptr<Gtk::MessageDialog> m_certificateDialog;

    std::function<bool()> m_leavePage;
    std::unique_ptr<Gtk::MessageDialog> m_leaveDialog;
    WebKitScriptDialog *m_pendingDialog = nullptr;
};

} // namespace trelvane
