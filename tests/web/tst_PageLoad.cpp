// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's life without the engine: a table of the orders in which the engine was seen or may
// be expected to report, then every sequence a model of the engine allows up to six steps, then
// long random ones from a seed.
#include "EngineModel.h"

#include "web/PageLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <unordered_map>

using namespace trelvane;
using namespace trelvane::test;
using State = PageLoad::State;
using Failure = PageLoad::Failure;

namespace {

// Records what the page's life asks of the engine, in order.
class RecordingEngine : public PageLoad::Engine {
public:
    void start(const PageRequest &request) override
    {
        switch (request.kind) {
        case PageRequest::Kind::Address:
            calls.push_back("start " + request.address);
            break;
        case PageRequest::Kind::Reload:
            calls.push_back("reload");
            break;
        default:
            calls.push_back("history");
            break;
        }
    }
    void stopLoading() override { calls.push_back("stop"); }
    void endProcess() override { calls.push_back("end process"); }
    void showOwnPage(OwnPage page, const std::string &address) override
    {
        const char *names[] = {"failure", "blocked port", "crashed", "ended"};
        calls.push_back(std::string("own page ") + names[int(page)] + " " + address);
    }
    bool refuses(const std::string &address) const override
    {
        return address.find(":25/") != std::string::npos;
    }
    void loadEnded() override { calls.push_back("load ended"); }
    void navigationCompleted(const std::string &address) override
    {
        calls.push_back("completed " + address);
    }
    std::vector<std::string> calls;
};

PageRequest address(const std::string &uri)
{
    return {PageRequest::Kind::Address, uri, false};
}

// One line of the table: the engine's notifications and the user's requests in order, with
// what the page's life must then say.
struct Sequence {
    const char *name;
    std::vector<std::string> steps;
    bool busy;
    std::string location;
    std::vector<std::string> calls;
};

void PrintTo(const Sequence &sequence, std::ostream *out)
{
    *out << sequence.name;
}

// Runs a step written as the engine reports it: "started", "finished loading" (an end that
// leaves the engine loading), "failed error", "committed <uri>", "uri <uri>", "title <text>",
// "request <uri>", "settled" (the main loop idle after the loading flag went down), "stop",
// "stay", "leave", ...
void run(PageLoad &page, const std::string &step)
{
    std::istringstream words(step);
    std::string verb, argument;
    words >> verb;
    std::getline(words >> std::ws, argument);
    const bool loading = argument == "loading" || argument.ends_with(" loading");
    if (verb == "startup") {
        page.startupDocumentAsked();
        page.uriChanged("about:blank");
    } else if (verb == "request") {
        page.request(address(argument));
        page.uriChanged(argument);
    } else if (verb == "same-document") {
        page.request({PageRequest::Kind::Address, argument, true});
    } else if (verb == "reload") {
        page.request({PageRequest::Kind::Reload, "", false});
    } else if (verb == "stop") {
        page.stop();
    } else if (verb == "started") {
        page.started();
    } else if (verb == "committed") {
        page.committed(argument);
    } else if (verb == "uri") {
        page.uriChanged(argument);
    } else if (verb == "title") {
        page.titleChanged(argument);
    } else if (verb == "finished") {
        page.finished(loading);
    } else if (verb == "failed") {
        const std::string kind = argument.substr(0, argument.find(' '));
        const Failure failure = kind == "cancelled"   ? Failure::Cancelled
                                : kind == "download"  ? Failure::Download
                                : kind == "handshake" ? Failure::ConnectionCancelled
                                                      : Failure::Error;
        page.failed(failure, "http://failed/", loading);
    } else if (verb == "failed-at") {
        // "failed-at <uri> cancelled": a failure named by its address.
        const std::string uri = argument.substr(0, argument.find(' '));
        page.failed(Failure::Cancelled, uri, loading);
    } else if (verb == "loading") {
        page.loadingChanged(argument == "true");
    } else if (verb == "settled") {
        page.loadingSettled();
    } else if (verb == "ended") {
        page.processEnded();
    } else if (verb == "unresponsive") {
        page.respondingChanged(false);
    } else if (verb == "responsive") {
        page.respondingChanged(true);
    } else if (verb == "stay") {
        page.leaveAnswered(false, "http://shown/");
    } else if (verb == "leave") {
        page.leaveAnswered(true, "");
    } else if (verb == "end-page") {
        page.endPage();
    } else if (verb == "close") {
        page.close();
    } else if (verb == "refused") {
        page.refused();
    } else {
        FAIL() << "unknown step " << step;
    }
}

class PageLoadSequences : public ::testing::TestWithParam<Sequence> {};

} // namespace

TEST_P(PageLoadSequences, EndAsTheEngineLeftThem)
{
    const Sequence &sequence = GetParam();
    RecordingEngine engine;
    PageLoad page(engine);
    for (const std::string &step : sequence.steps)
        run(page, step);
    EXPECT_EQ(page.Busy(), sequence.busy);
    EXPECT_EQ(page.LocationURL(), sequence.location);
    EXPECT_EQ(engine.calls, sequence.calls);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PageLoadSequences, ::testing::Values(
    Sequence{"OneLoad",
        {"request http://a/", "started", "committed http://a/", "loading false", "finished",
         "title A"},
        false, "http://a/", {"start http://a/", "load ended", "completed http://a/", "load ended"}},
    Sequence{"TitleBeforeTheEnd",
        {"request http://a/", "started", "committed http://a/", "title A", "finished"},
        false, "http://a/", {"start http://a/", "load ended", "completed http://a/"}},
    Sequence{"StartupDocumentAloneIsNoPage",
        {"startup", "started", "committed about:blank", "finished"},
        false, "", {}},
    // A slow machine: the address is asked for while the start-up document is still on its way;
    // it waits for it, then goes, and its own end ends the busy state.
    Sequence{"RequestDuringTheStartupDocumentWaitsForIt",
        {"startup", "request http://a/", "started", "committed about:blank", "finished",
         "started", "committed http://a/", "finished"},
        false, "http://a/", {"start http://a/", "load ended", "completed http://a/"}},
    Sequence{"RequestBeforeTheStartupDocumentHasStarted",
        {"startup", "request http://a/"},
        true, "http://a/", {}},
    Sequence{"StartupDocumentThatNeverEndsIsStoppedAndTheNextRequestGoes",
        {"startup", "request http://a/", "stop", "request http://b/"},
        true, "http://b/", {"stop", "load ended", "start http://b/"}},
    Sequence{"StartupDocumentStoppedTellsItsCommitAsItsOwn",
        {"startup", "request http://a/", "stop", "started", "committed about:blank", "finished"},
        false, "", {"stop", "load ended", "load ended"}},
    Sequence{"ReplacedLoadEndsBeforeTheNextStarts",
        {"request http://a/", "started", "request http://b/", "failed cancelled loading",
         "finished loading", "started", "committed http://b/", "finished"},
        false, "http://b/", {"start http://a/", "start http://b/", "load ended", "completed http://b/"}},
    Sequence{"ReplacedLoadEndsAfterTheNextHasStarted",
        {"request http://a/", "started", "request http://b/", "started",
         "failed cancelled loading", "finished loading", "committed http://b/", "finished"},
        false, "http://b/", {"start http://a/", "start http://b/", "load ended", "completed http://b/"}},
    Sequence{"ReplacedLoadEndsAfterAStopAndTheNextRequest",
        {"request http://a/", "started", "stop", "request http://b/", "failed cancelled loading",
         "finished loading"},
        true, "http://b/", {"start http://a/", "stop", "load ended", "start http://b/"}},
    // Seen on a busy machine: the first load starts only after the second was asked for, and is
    // cancelled with the engine's loading flag down before the second starts.
    Sequence{"ReplacedBeforeItStartedStartsLateAndEndsCancelledWithTheEngineIdle",
        {"request http://a/", "request http://b/", "started", "loading false", "uri http://z/",
         "failed-at http://a/ cancelled", "finished", "loading true", "started",
         "committed http://b/", "loading false", "finished"},
        false, "http://b/", {"start http://a/", "start http://b/", "load ended", "completed http://b/"}},
    Sequence{"StopEndsTheBusyStateAtOnce",
        {"request http://a/", "started", "stop", "failed cancelled", "finished"},
        false, "http://a/", {"start http://a/", "stop", "load ended"}},
    Sequence{"FailedLoadShowsOurPageAtItsAddress",
        {"request http://a/", "started", "loading false", "uri ", "failed error",
         "finished loading", "uri http://a/", "started", "committed http://a/", "finished"},
        false, "http://a/", {"start http://a/", "own page failure http://failed/", "load ended", "completed http://a/"}},
    Sequence{"RequestWhileOurPageIsOnItsWayWaitsUntilItIsThere",
        {"request http://a/", "started", "failed error", "request http://b/", "started",
         "committed http://a/"},
        true, "http://a/", {"start http://a/", "own page failure http://failed/", "start http://b/"}},
    Sequence{"RefusedBeforeItStarts",
        {"request http://a/", "loading false", "failed error", "finished loading"},
        true, "http://a/", {"start http://a/", "own page failure http://failed/"}},
    Sequence{"CancelledByTheEngineShowsNoPage",
        {"request http://a/", "started", "failed cancelled", "finished"},
        false, "http://a/", {"start http://a/", "load ended"}},
    Sequence{"DownloadEndsNotBusy",
        {"request http://a/", "started", "failed download", "finished"},
        false, "http://a/", {"start http://a/", "load ended"}},
    Sequence{"HandshakeGivenUpIsAskedThreeTimesMore",
        {"request http://a/", "started", "failed handshake", "finished loading", "started",
         "failed handshake", "finished loading", "started", "failed handshake",
         "finished loading", "started", "failed handshake", "finished loading"},
        true, "http://a/", {"start http://a/", "start http://a/", "start http://a/",
         "start http://a/", "own page failure http://failed/"}},
    Sequence{"HandshakeRetriesAreCountedForEachRequest",
        {"request http://a/", "started", "failed handshake", "finished loading", "started",
         "failed handshake", "finished loading", "started", "failed handshake",
         "finished loading", "started", "failed handshake", "finished loading",
         "uri http://a/", "started", "committed http://a/", "finished",
         "request http://b/", "started", "failed handshake", "finished loading"},
        true, "http://b/", {"start http://a/", "start http://a/", "start http://a/",
         "start http://a/", "own page failure http://failed/", "load ended", "completed http://a/",
         "start http://b/", "start http://b/"}},
    Sequence{"HandshakeGivenUpTwiceThenAnswered",
        {"request http://a/", "started", "failed handshake", "finished loading", "started",
         "failed handshake", "finished loading", "started", "committed http://a/", "title A",
         "finished"},
        false, "http://a/", {"start http://a/", "start http://a/", "start http://a/",
         "load ended", "completed http://a/"}},
    // The load given up ends after its failure, the engine's loading flag still down: the load
    // asked for again inside the failure's report is raised only after that end.
    Sequence{"HandshakeGivenUpEndsBeforeTheLoadAskedAgainIsLoading",
        {"request http://a/", "started", "loading false", "failed handshake", "finished",
         "settled", "loading true"},
        true, "http://a/", {"start http://a/", "start http://a/"}},
    Sequence{"HandshakeGivenUpEndsBeforeTheLoadAskedAgainThenShows",
        {"request http://a/", "started", "loading false", "failed handshake", "finished",
         "loading true", "settled", "started", "committed http://a/", "title A", "finished"},
        false, "http://a/", {"start http://a/", "start http://a/", "load ended",
         "completed http://a/"}},
    Sequence{"BlockedPortShowsWhy",
        {"request http://a:25/", "started", "committed about:blank", "finished loading"},
        true, "about:blank", {"start http://a:25/", "own page blocked port http://a:25/"}},
    Sequence{"SameDocumentMoveIsNeverBusy",
        {"request http://a/", "started", "committed http://a/", "finished",
         "same-document http://a/#b", "loading true", "uri http://a/#b", "loading false"},
        false, "http://a/#b", {"start http://a/", "load ended", "completed http://a/", "start http://a/#b", "load ended"}},
    // The question of a page that asks to stay, on a load that fails: the user leaves at the
    // first question, and is not asked again for our page.
    Sequence{"StayingOnThePageEndsTheBusyState",
        {"request http://a/", "started", "committed http://a/", "finished", "request http://b/",
         "stay"},
        false, "http://shown/", {"start http://a/", "load ended", "completed http://a/", "start http://b/", "load ended"}},
    Sequence{"StayingAtOurPagesQuestionLetsTheNextRequestGo",
        {"request http://a/", "started", "committed http://a/", "finished", "request http://b/",
         "leave", "started", "failed error", "finished loading", "stay", "request http://c/"},
        true, "http://c/", {"start http://a/", "load ended", "completed http://a/", "start http://b/", "own page failure http://failed/", "load ended", "start http://c/"}},
    Sequence{"ProcessEndedMidLoadShowsOurPageNotBusy",
        {"request http://a/", "started", "committed http://a/", "ended", "loading false", "uri "},
        false, "", {"start http://a/", "own page crashed http://a/", "load ended", "load ended"}},
    Sequence{"RequestRightAfterACrashWaitsForOurPage",
        {"request http://a/", "started", "committed http://a/", "finished", "ended",
         "request http://b/", "started", "committed http://a/"},
        true, "http://a/", {"start http://a/", "load ended", "completed http://a/", "own page crashed http://a/", "start http://b/"}},
    Sequence{"RequestWhileThePageDoesNotAnswerEndsItAndGoesOn",
        {"request http://a/", "started", "committed http://a/", "finished", "request http://b/",
         "unresponsive", "ended", "responsive"},
        true, "http://b/", {"start http://a/", "load ended", "completed http://a/", "start http://b/", "end process", "start http://b/"}},
    Sequence{"RequestAfterThePageStoppedAnsweringEndsItAtOnce",
        {"request http://a/", "started", "committed http://a/", "finished", "reload",
         "unresponsive", "ended", "responsive", "started", "committed http://a/", "finished",
         "unresponsive", "request http://c/"},
        true, "http://c/", {"start http://a/", "load ended", "completed http://a/", "reload", "end process", "reload", "load ended", "completed http://a/", "end process"}},
    Sequence{"StopWhileThePageDoesNotAnswerShowsOurStoppedPage",
        {"request http://a/", "started", "committed http://a/", "request http://b/",
         "unresponsive", "stop", "ended"},
        false, "http://b/", {"start http://a/", "start http://b/", "end process", "load ended", "own page ended http://b/"}},
    Sequence{"EndPageAtTheUsersWordShowsOurStoppedPage",
        {"request http://a/", "started", "committed http://a/", "finished", "unresponsive",
         "end-page", "ended"},
        false, "http://a/", {"start http://a/", "load ended", "completed http://a/", "end process", "own page ended http://a/"}},
    Sequence{"ReloadBeforeTheAddressAskedForHasShownAsksForItAgain",
        {"startup", "request http://a/", "reload", "finished", "reload", "started", "reload"},
        true, "http://a/", {"start http://a/", "start http://a/", "start http://a/"}},
    // Seen on a busy machine: the first address stopped before it showed anything leaves the
    // start-up document in the view, which the engine's reload would show.
    Sequence{"ReloadAfterTheFirstAddressWasStoppedAsksForItAgain",
        {"startup", "started", "committed about:blank", "finished", "request http://a/",
         "started", "stop", "failed cancelled loading", "finished", "uri about:blank", "reload",
         "started", "committed http://a/", "finished"},
        false, "http://a/", {"start http://a/", "stop", "load ended", "load ended", "start http://a/", "load ended", "completed http://a/"}},
    Sequence{"PagesOwnLoadIsBusyUntilItEnds",
        {"request http://a/", "started", "committed http://a/", "finished", "started"},
        true, "http://a/", {"start http://a/", "load ended", "completed http://a/"}},
    Sequence{"PolicyRefusalEndsTheRequest",
        {"request http://a/", "refused"},
        false, "http://a/", {"start http://a/", "load ended"}},
    Sequence{"ClosedWindowAsksNothingMore",
        {"request http://a/", "close", "started", "committed http://a/", "finished",
         "request http://b/"},
        false, "", {"start http://a/", "load ended"}}
));
// clang-format on

TEST(PageLoad, DialogsWhileARequestWaitsAreAnsweredAtOnceAndAFloodEndsThePage)
{
    RecordingEngine engine;
    PageLoad page(engine);
    page.request(address("http://a/"));
    page.started();
    page.committed("http://a/");
    page.finished(false);
    // Shown, the page's dialogs are the user's to answer.
    EXPECT_FALSE(page.scriptDialogAsked());
    page.request(address("http://b/"));
    for (int i = 1; i < PageLoad::DialogsThatHoldARequest; ++i)
        EXPECT_TRUE(page.scriptDialogAsked());
    EXPECT_EQ(engine.calls.back(), "start http://b/");
    EXPECT_TRUE(page.scriptDialogAsked());
    EXPECT_EQ(engine.calls.back(), "end process");
    page.processEnded();
    EXPECT_EQ(engine.calls.back(), "start http://b/");
    EXPECT_TRUE(page.Busy());
}

TEST(PageLoad, LeaveIsAskedOnceForANavigationThatFails)
{
    RecordingEngine engine;
    PageLoad page(engine);
    page.request(address("http://a/"));
    page.started();
    page.committed("http://a/");
    page.finished(false);
    page.request(address("http://b/"));
    EXPECT_FALSE(page.leaveWithoutAsking());
    page.leaveAnswered(true, "");
    page.started();
    page.failed(Failure::Error, "http://b/", false);
    // The page asks again before our page takes its place: the user has answered already.
    EXPECT_TRUE(page.leaveWithoutAsking());
    page.finished(true);
    page.started();
    page.committed("http://b/");
    page.finished(false);
    // A later navigation of the page's own is asked about again.
    EXPECT_FALSE(page.leaveWithoutAsking());
}

namespace {

const char *stateName(State state)
{
    static const char *const names[] = {"no page",        "engine starting", "asked",
                                        "loading",        "committed",       "finished",
                                        "failed",         "stopped",         "own page on its way",
                                        "own page shown", "ending process",  "closed"};
    return names[int(state)];
}

// A world of the page's life, the model of the engine and a person, run by a chooser: every
// step is one choice among what could happen next, the person's doings and the engine's
// notifications alike.
class World {
public:
    explicit World(EngineModel::Choose choose)
        : m_choose(choose)
        // Settling, the engine's scripts are the plain ones: the steps before chose the order.
        , m_engine([this](int alternatives) { return m_settling ? 0 : m_choose(alternatives); })
        , m_page(m_engine)
    {
        m_engine.attach(m_page);
    }

    // What can happen now.
    enum class Action {
        Startup,
        RequestA,
        RequestB,
        RequestBlocked,
        SameDocument,
        Reload,
        Stop,
        PageNavigates,
        Crash,
        Hang,
        EndPage,
        Leave,
        Stay,
        ScriptTitle,
        AskForLeaveQuestions,
        Notify
    };

    std::vector<Action> possible() const
    {
        std::vector<Action> actions;
        if (m_steps == 0)
            actions.push_back(Action::Startup);
        if (m_page.state() == State::Closed)
            return actions;
        // The engine tells of a process that ended before anything else can happen.
        if (m_engine.processEndToTell()) {
            actions.push_back(Action::Notify);
            return actions;
        }
        actions.insert(actions.end(), {Action::RequestA, Action::RequestB, Action::RequestBlocked,
                                       Action::Stop, Action::Crash});
        if (m_engine.scriptPageShown())
            actions.push_back(Action::Hang);
        if (!m_page.LocationURL().empty())
            actions.insert(actions.end(),
                           {Action::SameDocument, Action::Reload, Action::ScriptTitle});
        if (m_engine.scriptPageShown())
            actions.push_back(Action::PageNavigates);
        if (!m_page.responding())
            actions.push_back(Action::EndPage);
        if (m_engine.questionOpen())
            actions.insert(actions.end(), {Action::Leave, Action::Stay});
        if (!m_engine.pageHasLeaveQuestion)
            actions.push_back(Action::AskForLeaveQuestions);
        if (!m_engine.deliverable().empty())
            actions.push_back(Action::Notify);
        return actions;
    }

    void step()
    {
        const std::vector<Action> actions = possible();
        if (actions.empty())
            return;
        act(actions[m_choose(int(actions.size()))]);
        ++m_steps;
        m_engine.log.push_back(std::string("  = ") + stateName(m_page.state()) +
                               (m_page.Busy() ? ", busy" : "") +
                               (m_engine.outstanding() ? ", outstanding" : ""));
        check("after a step");
    }

    // Lets everything come that the engine has to say, the user leaving the page when asked,
    // stopping a page that hangs and ending it once the engine says that it does not answer;
    // then nothing of the user's may be outstanding.
    void settle()
    {
        m_settling = true;
        for (int i = 0; i < 2000; ++i) {
            if (m_engine.questionOpen()) {
                act(Action::Leave);
            } else if (m_engine.quiet() && m_engine.hung() && m_page.state() != State::Closed) {
                act(m_page.responding() ? Action::Stop : Action::EndPage);
            } else {
                const std::vector<EngineModel::Next> next = m_engine.deliverable();
                if (next.empty())
                    break;
                m_engine.deliver(next.front());
                m_engine.log.back() += " (settling)";
            }
            check("while settling");
        }
        if (m_page.state() == State::Closed)
            return;
        if (m_page.Busy())
            m_engine.problems.push_back("still busy once the engine has nothing left to say");
        if (m_engine.outstanding())
            m_engine.problems.push_back("a request of the user's never ended");
    }

    const std::vector<std::string> &problems() const { return m_engine.problems; }
    std::string describe() const
    {
        return std::to_string(m_steps == 0) + m_engine.describe() + "|" + m_page.describe();
    }
    std::string log() const
    {
        std::string text;
        for (const std::string &line : m_engine.log)
            text += "    " + line + "\n";
        return text;
    }

private:
    void act(Action action)
    {
        auto &log = m_engine.log;
        switch (action) {
        case Action::Startup:
            log.push_back("start-up document");
            m_engine.startupDocument();
            break;
        case Action::RequestA:
        case Action::RequestB:
        case Action::RequestBlocked:
        case Action::SameDocument:
        case Action::Reload: {
            // As the control does: a new request is the user's word to leave the page.
            if (m_engine.questionOpen())
                m_engine.answerQuestion(true);
            PageRequest request;
            if (action == Action::Reload) {
                request.kind = PageRequest::Kind::Reload;
            } else if (action == Action::SameDocument) {
                request.address = m_page.LocationURL() + "#x";
                request.sameDocument = true;
            } else {
                request.address = action == Action::RequestA   ? "http://a/"
                                  : action == Action::RequestB ? "http://b/"
                                                               : "http://c:25/";
            }
            log.push_back("the user asks for " +
                          (request.address.empty() ? "a reload" : request.address));
            m_engine.userRequested();
            m_page.request(request);
            break;
        }
        case Action::Stop:
            log.push_back("the user stops");
            if (m_engine.questionOpen())
                m_engine.answerQuestion(false);
            m_engine.userStopped();
            m_page.stop();
            if (m_page.Busy())
                m_engine.problems.push_back("busy right after a stop");
            break;
        case Action::PageNavigates:
            m_engine.pageNavigates();
            break;
        case Action::Crash:
            m_engine.crash();
            break;
        case Action::Hang:
            m_engine.hang();
            break;
        case Action::EndPage:
            log.push_back("the user ends the page");
            m_engine.userStopped();
            m_page.endPage();
            break;
        case Action::Leave:
            m_engine.answerQuestion(true);
            break;
        case Action::Stay:
            m_engine.answerQuestion(false);
            break;
        case Action::ScriptTitle:
            m_engine.scriptTitle();
            break;
        case Action::AskForLeaveQuestions:
            log.push_back("the page asks to be confirmed before it is left");
            m_engine.pageHasLeaveQuestion = true;
            break;
        case Action::Notify: {
            const std::vector<EngineModel::Next> next = m_engine.deliverable();
            m_engine.deliver(next[m_choose(int(next.size()))]);
            break;
        }
        }
    }

    void check(const char *when)
    {
        if (m_page.state() == State::Closed)
            return;
        if (m_page.Busy() != m_engine.outstanding()) {
            m_engine.problems.push_back(std::string(when) + ": busy " +
                                        (m_page.Busy() ? "yes" : "no") + ", outstanding " +
                                        (m_engine.outstanding() ? "yes" : "no"));
            m_engine.log.push_back("!! " + m_engine.problems.back());
        }
    }

    EngineModel::Choose m_choose;
    bool m_settling = false;
    EngineModel m_engine;
    PageLoad m_page;
    int m_steps = 0;
};

// Runs one sequence of choices: steps, then settling. A sequence that reaches a state already
// reached as early or earlier by another has nothing new to show: it stops there, and says at
// which choice.
struct WorldRun {
    std::vector<std::string> problems;
    std::string log;
    std::optional<std::size_t> prunedAt;
};

WorldRun runWorld(const EngineModel::Choose &choose, int steps,
                  const std::function<bool(const World &, int step)> &seenBefore = {},
                  const std::function<std::size_t()> &position = {})
{
    WorldRun run;
    World world(choose);
    for (int i = 0; i < steps; ++i) {
        if (seenBefore && seenBefore(world, i)) {
            run.prunedAt = position();
            return run;
        }
        world.step();
    }
    world.settle();
    run.problems = world.problems();
    if (!run.problems.empty())
        run.log = world.log();
    return run;
}

} // namespace

// Every sequence of choices up to six steps, the engine's scripts included: the choices are
// walked like an odometer, the last one first, and a sequence that comes to a state that an
// earlier one reached at the same step or before is not walked again from there.
// TRELVANE_PAGELOAD_STEPS walks fewer or more: each step more costs about six times as long, and
// under the sanitizers six steps take some ten times as long as here.
TEST(PageLoadModel, EverySequenceUpToSixStepsKeepsTheInvariants)
{
    const char *given = std::getenv("TRELVANE_PAGELOAD_STEPS");
    const int steps = given ? std::max(1, std::atoi(given)) : 6;
    std::vector<int> choices;
    std::vector<int> limits;
    std::unordered_map<std::size_t, int> seen;
    long sequences = 0;
    // The states before this choice are those of the run before, on the path walked now.
    std::size_t changed = 0;
    for (;;) {
        std::size_t position = 0;
        const EngineModel::Choose choose = [&](int alternatives) {
            if (position == choices.size()) {
                choices.push_back(0);
                limits.push_back(alternatives);
            }
            limits[position] = alternatives;
            return choices[position++] % alternatives;
        };
        const auto seenBefore = [&](const World &world, int step) {
            if (position < changed)
                return false;
            const auto [at, added] =
                seen.try_emplace(std::hash<std::string>()(world.describe()), step);
            if (added || step < at->second) {
                at->second = step;
                return false;
            }
            return true;
        };
        const WorldRun result = runWorld(choose, steps, seenBefore, [&] { return position; });
        ++sequences;
        ASSERT_TRUE(result.problems.empty()) << result.problems.front() << "\n" << result.log;
        // The choices made on the way are all that count: drop those this run did not reach.
        choices.resize(position);
        limits.resize(position);
        while (!choices.empty() && choices.back() + 1 >= limits.back()) {
            choices.pop_back();
            limits.pop_back();
        }
        if (choices.empty())
            break;
        ++choices.back();
        changed = choices.size();
    }
    std::cout << sequences << " sequences of up to " << steps << " steps walked, " << seen.size()
              << " states\n";
}

namespace {

void runRandom(unsigned seed)
{
    std::cout << "seed " << seed << " (TRELVANE_PAGELOAD_SEED=" << seed << " runs it again)\n";
    std::mt19937 random(seed);
    for (int sequence = 0; sequence < 3000; ++sequence) {
        const EngineModel::Choose choose = [&](int alternatives) {
            return int(std::uniform_int_distribution<int>(0, alternatives - 1)(random));
        };
        const int steps = 10 + int(random() % 60);
        const WorldRun result = runWorld(choose, steps);
        ASSERT_TRUE(result.problems.empty()) << "seed " << seed << ", sequence " << sequence << ": "
                                             << result.problems.front() << "\n"
                                             << result.log;
    }
}

} // namespace

TEST(PageLoadModel, RandomSequencesFromAFixedSeedKeepTheInvariants)
{
    runRandom(20261219);
}

// A new seed at each run, printed, unless TRELVANE_PAGELOAD_SEED names one.
TEST(PageLoadModel, RandomSequencesFromAFreshSeedKeepTheInvariants)
{
    const char *given = std::getenv("TRELVANE_PAGELOAD_SEED");
    const unsigned seed =
        given ? unsigned(std::strtoul(given, nullptr, 10))
              : unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    runRandom(seed);
}
