// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/PageLoad.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trelvane::test {

// A model of the web engine as the page's life hears from it, written from what WebKitGTK was
// seen to do: each load runs a script of notifications (start, commit, end; a failure; a question
// of the page before it is left), and the engine may deliver the notifications of different
// loads in any order it allows. A load replaced by a later request ends cancelled, before or
// after the later one has started, or is dropped unseen when it had not started; the loading
// flag handed over with an end says whether any other load is still alive. The model also keeps
// what a person would expect of the window: whether a load of theirs is outstanding, so that a
// test can check the page's life against it after every step.
//
// Which script a load runs, and which notification comes next, is chosen by the function given,
// which gets the number of alternatives and returns one: a random generator, or an exhaustive
// walk.
class EngineModel : public PageLoad::Engine {
public:
    using Choose = std::function<int(int alternatives)>;

    enum class Kind { Startup, Request, PageOwn, OwnError, OwnCrash };
    enum class Step {
        Question, // the page asks to be confirmed before it is left
        Started,
        Committed,
        CommittedBlank, // the engine's empty page in place of an address it refuses
        Title,
        Failed, // with failure
        Finished,
        SameDocumentEnd,
    };
    struct Load {
        int id = 0;
        Kind kind = Kind::Request;
        std::string uri;
        std::deque<Step> steps;
        PageLoad::Failure failure = PageLoad::Failure::Error;
        bool started = false;
        bool committed = false;
        bool failedReported = false;
        // The page's own load that took the place of one the person saw loading.
        bool continues = false;
        // Not begun until the load whose failure is being told has ended.
        bool deferred = false;
        // Started late, its end comes with the engine's loading flag down although the next
        // load is still to start.
        bool looseEnd = false;
        // Replaced, stopped or refused: whatever it still reports belongs to an earlier load.
        bool superseded = false;
        // The user chose to stay: the engine keeps it for good, looking busy, and says nothing.
        bool stuck = false;
        // Stopped: its end comes before anything of the next load. Replaced: before the next
        // load commits.
        bool stopped = false;
        int successor = 0;
    };

    EngineModel(Choose choose)
        : m_choose(std::move(choose))
    {
    }

    void attach(PageLoad &page) { m_page = &page; }

    // PageLoad::Engine
    void start(const PageRequest &request) override;
    void stopLoading() override;
    void endProcess() override;
    void showOwnPage(OwnPage page, const std::string &address) override;
    bool refuses(const std::string &address) const override
    {
        return address.find(":25/") != std::string::npos;
    }
    void loadEnded() override;
    void navigationCompleted(const std::string &address) override;

    // What happens to the page and the process, outside any request.
    void startupDocument();
    void pageNavigates();
    void crash();
    void hang();
    void scriptTitle();

    // The notifications that could come next, and delivering one of them.
    struct Next {
        int load = 0; // 0: a notification of the process
        enum class What { Step, ProcessEnded, Unresponsive, Settled } what = What::Step;
    };
    std::vector<Next> deliverable() const;
    void deliver(const Next &next);
    bool quiet() const { return deliverable().empty(); }

    // A question of the page is open: the user answers it.
    bool questionOpen() const { return m_question != 0; }
    bool hung() const { return m_hung; }
    bool processEndToTell() const { return m_processEndToTell; }
    // The model's whole state, in words.
    std::string describe() const;
    void answerQuestion(bool leave);

    // What the person expects: a request of theirs, or a load they see, is outstanding.
    bool outstanding() const;
    // The request last made has reached the engine (or ended on one of our pages).
    bool lastRequestReached() const { return m_lastRequestReached; }
    void userRequested()
    {
        m_lastRequestReached = false;
        m_demand = true;
        m_demandLoad = 0;
        m_crashEndsDemand = false;
        m_demandEndsWhenSettled = false;
    }
    // A page of the user's or the page's own is shown, whose script could run for ever.
    bool scriptPageShown() const;
    void userStopped()
    {
        m_demand = false;
        m_loadSeenAtCrash = false;
    }

    // Every problem seen, in words; empty when the page's life kept its invariants.
    std::vector<std::string> problems;
    std::vector<std::string> log;

    bool pageHasLeaveQuestion = false;
    bool loading() const;

private:
    Load &newLoad(Kind kind, const std::string &uri);
    Load *find(int id);
    const Load *find(int id) const;
    void supersedeAlive(int successor, const std::string &successorUri, bool byRequest);
    void endAll();
    void deliverStep(Load &load);
    void forget(int id);
    void tellLoading();
    void reportLoading(bool loading);

    Choose m_choose;
    PageLoad *m_page = nullptr;
    std::vector<Load> m_loads;
    int m_nextId = 1;
    int m_question = 0;
    bool m_hung = false;
    bool m_scriptPage = false;
    std::string m_documentUri;
    // The loading flag went down: once the main loop is idle, the page hears that all is said.
    bool m_settleToTell = false;
    bool m_reportedLoading = false;
    int m_failing = 0;
    // A late start's end dropped the loading flag: the next start raises it again.
    bool m_loosened = false;
    // A crash took the load of the user's last request: told of it, the page shows our page.
    bool m_crashEndsDemand = false;
    bool m_loadSeenAtCrash = false;
    bool m_demandEndsWhenSettled = false;
    bool m_unresponsiveToTell = false;
    bool m_processEndToTell = false;
    bool m_respondingToTell = false;
    // The user's last request is outstanding: asked for and neither ended, replaced, stopped
    // nor refused.
    bool m_demand = false;
    int m_demandLoad = 0;
    bool m_lastRequestReached = true;
};

} // namespace trelvane::test
