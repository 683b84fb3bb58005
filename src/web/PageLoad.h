// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trelvane {

// What the page's life asks a request to do in the engine.
struct PageRequest {
    enum class Kind { Address, Back, Forward, Reload, ReloadBypassingCache };
    Kind kind = Kind::Address;
    // For Kind::Address, the address to load as it stands; for the others, the address they are
    // expected to load, or empty.
    std::string address;
    // A move within the document shown: the engine starts no load for it.
    bool sameDocument = false;

    bool operator==(const PageRequest &) const = default;
};

// The life of the page in one view, as the engine reports it: every load, whoever asked for it,
// from the request to its end, our own pages in place of those that could not be shown, and a
// web process that ends or stops answering. It knows nothing of the engine's API: the control
// turns each of the engine's notifications into one call here, and carries out what this class
// asks of it through the Engine interface. Busy(), LocationURL() and LocationName() are read from
// here alone.
//
// The engine's notifications come in any order it allows. The end of a load that a later request
// replaced, cancelled or not, may come before or after the later load has started; what tells a
// load's end from that of an earlier one is the engine's own "loading" flag, handed over with
// each end: an end that leaves the engine loading is not the end of the last load.
//
// Invariants, after every call:
//  - a request reaches the engine, at once or when what it waits for (the start-up document,
//    one of our pages on its way, the end of a process that does not answer) is over, or it
//    ends on one of our pages, unless a later request or Stop replaces it or the user chooses
//    to stay on the page;
//  - Busy() holds from a request until the engine has no load of ours left, and not after;
//  - Stop() ends the busy state at once, and the next request starts;
//  - no notification of an earlier load changes the state of a later one;
//  - the load's end (signal_loadEnded) is announced only when the busy state ends or, while
//    idle, when the name of what is shown changes.
class PageLoad {
public:
    // What the page's life asks of the engine.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual void start(const PageRequest &request) = 0;
        virtual void stopLoading() = 0;
        // Ends the web process; the engine answers with processEnded().
        virtual void endProcess() = 0;
        // One of our pages in place of what could not be shown: the failure just reported to
        // failed(), a refused address (our page says why), or a process that ended (the address
        // it showed). The engine answers with the own page's start, commit and end.
        enum class OwnPage { Failure, BlockedPort, Crashed, Ended };
        virtual void showOwnPage(OwnPage page, const std::string &address) = 0;
        // The engine will not open this address (a port that belongs to another service): it
        // shows an empty page in its place and says nothing else.
        virtual bool refuses(const std::string &address) const = 0;
        // The busy state has ended, or what is shown has a new name.
        virtual void loadEnded() = 0;
        // A load has completed and shows the address given.
        virtual void navigationCompleted(const std::string &address) = 0;
    };

    enum class State {
        NoPage,          // nothing asked for yet
        EngineStarting,  // the start-up document loads, which starts the web process
        Asked,           // a request has gone to the engine, which has not started it yet
        Loading,         // the engine loads a page, ours or the page's own
        Committed,       // the page loading shows its first data
        Finished,        // the last load has ended with its page shown
        Failed,          // the last load has ended without a page (cancelled, a download)
        Stopped,         // the user stopped the last load
        OwnPageOnItsWay, // one of our pages is loading
        OwnPageShown,    // one of our pages is shown
        EndingProcess,   // the web process is being ended
        Closed,          // the view's window has closed: nothing is shown any more
    };

    enum class Failure {
        // Stopped by somebody else (a cancelled login, the page itself): no page to show.
        Cancelled,
        // The response went to a download.
        Download,
        // The engine gave up a connection as cancelled while nobody had cancelled it: on a busy
        // machine its network process now and then does so with a TLS handshake, most often
        // on the first load after it started, and now and then twice in a row.
        ConnectionCancelled,
        // Anything else: our page says what.
        Error,
    };

    // A page that asks for dialogs while a request waits for it to let go holds the request;
    // this many dialogs and the process is ended so that the request can go on.
    static constexpr int DialogsThatHoldARequest = 20;
    // A connection given up is asked for again this many times before our page says so.
    static constexpr int ConnectionRetries = 3;

    explicit PageLoad(Engine &engine);
    PageLoad(const PageLoad &) = delete;
    PageLoad &operator=(const PageLoad &) = delete;

    State state() const { return m_state; }
    bool Busy() const;
    std::string LocationURL() const;
    // The page's title, or its address when it has none.
    std::string LocationName() const;
    // The address of the page the user last had, ours aside: what a crash page names.
    const std::string &lastPageAddress() const { return m_lastPageUri; }
    // Whether the web process answers, as the engine last said.
    bool responding() const { return m_responding; }
    // The request last handed to the engine, or waiting for it.
    const std::optional<PageRequest> &lastRequest() const { return m_request; }
    // Everything the page's life holds, in words: for logs, and for telling two states apart.
    std::string describe() const;

    // What the user asks for.
    void request(const PageRequest &request);
    void stop();
    // The user wants the page that does not answer ended: our page says it was stopped.
    void endPage();
    // The window has closed: nothing more is shown or asked.
    void close();

    // What the engine reports.
    void startupDocumentAsked();
    void started();
    void redirected(const std::string &engineUri);
    void committed(const std::string &engineUri);
    // engineLoading: the engine's loading flag as the end is reported.
    void finished(bool engineLoading);
    // uri: the address of the load that failed, as the engine names it.
    void failed(Failure failure, const std::string &uri, bool engineLoading);
    void loadingChanged(bool engineLoading);
    // Everything the engine had to say with its loading flag going down has been said (the
    // main loop is idle): a load of ours that was not seen to end has ended, as a move within
    // the document that was not known to be one does.
    void loadingSettled();
    void uriChanged(const std::string &engineUri);
    void titleChanged(const std::string &title);
    void processEnded();
    void respondingChanged(bool responding);
    // The engine was told not to load what a request asked for (a policy refused it): no
    // load follows.
    void refused();

    // The page asks to be confirmed before it is left. True: leave without asking, as the user
    // has already agreed to leave it for this navigation.
    bool leaveWithoutAsking() const;
    // The user's answer; on staying the engine keeps the address refused and goes on looking
    // busy, while shownUri is the address of the page still shown.
    void leaveAnswered(bool leave, const std::string &shownUri);
    // A script of the page asks for a dialog. True: answer it at once, cancelled, as a request
    // waits for the page to let go.
    bool scriptDialogAsked();

private:
    template <typename Change> void change(Change change);
    void send(const PageRequest &request);
    void releaseWaiting();
    void ended(State state);
    void showOwnPage(Engine::OwnPage page, const std::string &address, bool busy, bool isError);
    void endProcessFor(std::optional<PageRequest> request);
    bool waitsForEngine() const;
    bool loadOfOurs() const;

    Engine &m_engine;
    State m_state = State::NoPage;
    // What the engine last reported.
    std::string m_engineUri;
    std::string m_title;
    bool m_engineLoading = false;
    bool m_responding = true;

    // The request last sent or waiting, and the one that waits for the engine to be ready.
    std::optional<PageRequest> m_request;
    std::optional<PageRequest> m_waiting;
    // The load under way has failed: its end shows no page of the user's.
    bool m_loadFailed = false;
    int m_connectionRetries = 0;
    // The user has agreed to leave the page for the request under way.
    bool m_leaveAgreed = false;
    int m_dialogsWhileAsked = 0;
    // Requests replaced before they were seen to start, whose cancelled end may still come with
    // the engine's loading flag down; and the end still to come of one whose cancellation has
    // come, or of a connection given up and asked for again.
    int m_earlierLoads = 0;
    bool m_earlierEndToCome = false;
    bool m_startDue = false;
    // The addresses the load asked for last has gone through: asked for, and redirected to.
    std::vector<std::string> m_loadUris;
    // Our page on its way counts as a load of the user's (an error page) or not (a crash page).
    bool m_ownPageBusy = false;
    bool m_ownPageIsError = false;
    bool m_ownPageStarted = false;
    // Stopped by the user: the start-up document holds back no request.
    bool m_startupStopped = false;
    // Something other than the start-up document has been asked for, or has committed.
    bool m_hasPage = false;
    bool m_committedSomething = false;
    // The page stays after the user refused to leave it: the engine keeps the address refused.
    std::optional<std::string> m_stayedOn;
    std::string m_lastPageUri;
    // After ending the process: start the request, or show our stopped page.
    bool m_showStoppedPage = false;

    // A call is under way: the ones it leads to announce nothing of their own.
    bool m_changing = false;
    // A navigation completed during the call, reported once the load's end has been.
    std::optional<std::string> m_completed;
};

} // namespace trelvane
