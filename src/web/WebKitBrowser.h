// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AuthenticationRequests.h"
#include "CertificateQuestion.h"
#include "ErrorPages.h"
#include "LeavePageQuestion.h"
#include "LinkTarget.h"
#include "NotRespondingQuestion.h"
#include "PageFinder.h"
#include "PageLoad.h"
#include "PermissionRequests.h"
#include "ScriptDialogs.h"
#include "WebBrowserControl.h"

#include <gtkmm/box.h>
#include <sigc++/connection.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trelvane {

class FailureReporter;
class WebEngine;

// The web browser control on WebKitGTK. It owns every signal of its view: each is forwarded to
// one member, and what they tell of the page's life goes to PageLoad, which alone says whether
// the control is busy and what it shows. The view is made once the widget shows, and its web
// process started at once with an empty document, so that the window shows quickly and the
// first address does not wait for a process to start.
class WebKitBrowser : public WebBrowserControl, private PageLoad::Engine {
public:
    WebKitBrowser(WebEngine &engine, FailureReporter &reporter);
    ~WebKitBrowser() override;
    WebKitBrowser(const WebKitBrowser &) = delete;
    WebKitBrowser &operator=(const WebKitBrowser &) = delete;

    Gtk::Widget &widget() override { return m_box; }
    void focusPage() override;
    void keyBackFromThePage(GdkEventKey &event) override;

    // The address box's text, resolved by AddressResolver; text that resolves to nothing
    // loads nothing.
    void Navigate(const std::string &address) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void GoSearch() override;
    void Stop() override;
    bool Busy() const override { return m_page.Busy(); }
    // The page's title, or its address when it has none.
    std::string LocationName() const override { return m_page.LocationName(); }
    std::string LocationURL() const override { return m_page.LocationURL(); }
    ConnectionSecurity connectionSecurity() const override { return m_security; }
    void close() override;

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
    const PageLoad &pageLoad() const { return m_page; }
    // Asks whether to leave a page that wants to be confirmed first; true leaves it. Unset,
    // the control asks the user in a dialog of its own.
    void setLeavePageQuestion(std::function<bool()> question)
    {
        m_leavePage.setAnswerer(std::move(question));
    }

    // How long the page's process may go without answering before the user is asked.
    static constexpr unsigned NotRespondingQuestionDelayMs = 2000;
    // How long the page of a closed window may take to let go before its process is ended.
    static constexpr unsigned ClosedPageDelayMs = 5000;
    // How long typing in a page pauses before the spelling dictionaries load, unless a click
    // asks for them first.
    static constexpr unsigned TypingPauseMs = 1500;
    // How long after the window is mapped the view waits for its first frame.
    static constexpr unsigned FirstFrameWaitMs = 500;

private:
    // PageLoad::Engine: what the page's life asks of the view.
    void start(const PageRequest &request) override;
    void stopLoading() override;
    void endProcess() override;
    void showOwnPage(OwnPage page, const std::string &address) override;
    bool refuses(const std::string &address) const override;
    void loadEnded() override;
    void navigationCompleted(const std::string &address) override;

    void afterFirstFrame();
    void makeView();
    void prewarm();
    void request(PageRequest request);
    void load(const std::string &uri);
    bool isSameDocument(const std::string &uri) const;
    bool isSameDocumentStep(WebKitBackForwardListItem *item) const;
    void historyStep(PageRequest::Kind kind, WebKitBackForwardListItem *item);
    std::string engineUri() const;
    std::string shownUri() const;
    std::string actionFor(const char *name) const;
    bool runPageAction(const std::string &uri);
    bool mayOpenHere(const std::string &uri) const;
    void handle(const std::function<void()> &handler);
    Gtk::Window *ownerWindow();
    void stepZoom(int direction);
    void pageLeft();
    void afterTermination(std::function<void()> action);

    // What the view's signals tell, one member each.
    void loadChanged(WebKitLoadEvent event);
    void loadFailed(const char *uri, const GError *error);
    void certificateRefused(const char *uri, GTlsCertificate *certificate,
                            GTlsCertificateFlags errors);
    void loadingChanged();
    void titleChanged();
    void uriChanged();
    void processTerminated(WebKitWebProcessTerminationReason reason);
    void respondingChanged();
    void openRequested(WebKitNavigationAction *action);
    bool scriptDialog(WebKitScriptDialog *dialog);
    void permissionRequested(WebKitPermissionRequest *request);
    void authenticationRequested(WebKitAuthenticationRequest *request);
    bool decidePolicy(WebKitPolicyDecision *decision, WebKitPolicyDecisionType type);
    bool scrolled(const GdkEventScroll &event);
    void mouseTargetChanged(WebKitHitTestResult *target);
    void pointerMoved(const GdkEventMotion &event);
    void readSecurity();
    void userInput(bool key);

    static void onLoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error,
                                 gpointer self);
    static gboolean onTlsErrors(WebKitWebView *, gchar *uri, GTlsCertificate *certificate,
                                GTlsCertificateFlags errors, gpointer self);
    static void onIsLoading(GObject *, GParamSpec *, gpointer self);
    static void onTitle(GObject *, GParamSpec *, gpointer self);
    static void onUri(GObject *, GParamSpec *, gpointer self);
    static void onResponsive(GObject *, GParamSpec *, gpointer self);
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
    static void onMouseTarget(WebKitWebView *, WebKitHitTestResult *target, guint, gpointer self);
    static gboolean onMotion(GtkWidget *, GdkEventMotion *event, gpointer self);
    static gboolean onInput(GtkWidget *, GdkEvent *, gpointer self);

    WebEngine &m_engine;
    FailureReporter &m_reporter;
    Gtk::Box m_box;
    WebKitWebView *m_view = nullptr;
    std::vector<gulong> m_handlers;
    PageLoad m_page;
    PermissionRequests m_permissions;
    AuthenticationRequests m_authentication;
    ScriptDialogs m_scriptDialogs;
    LeavePageQuestion m_leavePage;
    CertificateQuestion m_certificate;
    NotRespondingQuestion m_notResponding;
    std::unique_ptr<PageFinder> m_finder;
    LinkTarget m_linkTarget;
    ConnectionSecurity m_security = ConnectionSecurity::None;
    sigc::connection m_mapped;
    sigc::connection m_firstFrame;
    sigc::connection m_firstFrameWait;
    sigc::connection m_idle;
    sigc::connection m_spelling;
    sigc::connection m_settled;
    sigc::connection m_notRespondingDelay;
    // Inside the engine's signal that the process has ended: what is asked of the view waits
    // until the engine has told all of it.
    bool m_inTermination = false;
    sigc::connection m_afterTermination;

    // The buttons of our own pages are links to addresses with this secret in them, which the
    // control catches: no other page can press them.
    std::string m_pageToken;
    // The failure our page is to show, as the engine reported it last.
    struct LoadFailure {
        std::string uri;
        ErrorPages::LoadProblem problem = ErrorPages::LoadProblem::Other;
        bool certificate = false;
        unsigned certificateErrors = 0;
        std::string host;
    };
    LoadFailure m_failure;
    WebKitWebProcessTerminationReason m_termination = WEBKIT_WEB_PROCESS_CRASHED;
};

} // namespace trelvane
