// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineModel.h"

#include <algorithm>
#include <utility>

namespace trelvane::test {

namespace {

const char *stepName(EngineModel::Step step)
{
    switch (step) {
    case EngineModel::Step::Question:
        return "question";
    case EngineModel::Step::Started:
        return "started";
    case EngineModel::Step::Committed:
        return "committed";
    case EngineModel::Step::CommittedBlank:
        return "committed-blank";
    case EngineModel::Step::Title:
        return "title";
    case EngineModel::Step::Failed:
        return "failed";
    case EngineModel::Step::Finished:
        return "finished";
    case EngineModel::Step::SameDocumentEnd:
        return "same-document-end";
    }
    return "?";
}

} // namespace

EngineModel::Load *EngineModel::find(int id)
{
    const auto found =
        std::find_if(m_loads.begin(), m_loads.end(), [id](const Load &l) { return l.id == id; });
    return found == m_loads.end() ? nullptr : &*found;
}

const EngineModel::Load *EngineModel::find(int id) const
{
    return const_cast<EngineModel *>(this)->find(id);
}

void EngineModel::forget(int id)
{
    std::erase_if(m_loads, [id](const Load &l) { return l.id == id; });
}

bool EngineModel::loading() const
{
    return std::any_of(m_loads.begin(), m_loads.end(), [](const Load &l) { return !l.deferred; });
}

bool EngineModel::outstanding() const
{
    if (m_demand)
        return true;
    // Until the page hears of a crash, what it saw loading is still loading.
    if (m_processEndToTell && m_loadSeenAtCrash)
        return true;
    return std::any_of(m_loads.begin(), m_loads.end(), [](const Load &l) {
        return !l.superseded && !l.stuck &&
               ((l.kind == Kind::PageOwn && (l.started || l.continues)) ||
                l.kind == Kind::OwnError);
    });
}

EngineModel::Load &EngineModel::newLoad(Kind kind, const std::string &uri)
{
    Load load;
    load.id = m_nextId++;
    load.kind = kind;
    load.uri = uri;
    // What a stop left to report comes before anything of the next load.
    for (Load &tail : m_loads)
        if (tail.superseded && tail.successor == 0)
            tail.successor = load.id;
    m_loads.push_back(std::move(load));
    return m_loads.back();
}

void EngineModel::tellLoading()
{
    // The engine raises its loading flag inside the call that asks for a load.
    reportLoading(true);
}

void EngineModel::reportLoading(bool loading)
{
    if (m_reportedLoading == loading)
        return;
    m_reportedLoading = loading;
    m_page->loadingChanged(loading);
}

void EngineModel::supersedeAlive(int successor, const std::string &successorUri, bool byRequest)
{
    for (Load &load : m_loads) {
        // What earlier loads still have to say comes before the newest load ends.
        load.successor = successor;
        // A late start's cancellation cannot be told from that of a request for the same
        // address: the model leaves such pairs out (the page's life would show an end between
        // the two, and then the second load).
        if (load.looseEnd && load.uri == successorUri)
            load.steps.clear();
        if (load.superseded)
            continue;
        load.superseded = true;
        load.successor = successor;
        if (m_question == load.id)
            m_question = 0;
        // A load that has told its failure has only its end left to tell.
        if (load.failedReported) {
            load.steps = {Step::Finished};
            continue;
        }
        if (load.stuck) {
            load.steps.clear();
            continue;
        }
        if (!load.started) {
            // Asked for and replaced by another request before it started, a load is dropped
            // unseen, or starts after all and ends cancelled, the engine's loading flag down,
            // before the next starts. (Replaced by the page's own load or our page, the page's
            // life would show an end before the next load's start: the model leaves that out.)
            const bool lateStart = byRequest && load.kind == Kind::Request &&
                                   load.uri != successorUri && m_choose(2) == 1;
            if (lateStart) {
                load.looseEnd = true;
                load.failure = PageLoad::Failure::Cancelled;
                load.steps = {Step::Started, Step::Failed, Step::Finished};
            } else {
                load.steps.clear();
            }
            continue;
        }
        load.failure = PageLoad::Failure::Cancelled;
        if (load.committed) {
            // A load that shows its page already may end with or without a word.
            switch (m_choose(3)) {
            case 0:
                load.steps = {Step::Failed, Step::Finished};
                break;
            case 1:
                load.steps = {Step::Finished};
                break;
            default:
                load.steps.clear();
                break;
            }
        } else {
            load.steps = {Step::Failed, Step::Finished};
        }
    }
    std::erase_if(m_loads, [](const Load &l) { return l.superseded && l.steps.empty(); });
}

void EngineModel::start(const PageRequest &request)
{
    log.push_back(
        "engine: start " +
        (request.kind == PageRequest::Kind::Address
             ? request.address
             : std::string(request.kind == PageRequest::Kind::Reload ? "reload" : "history")));
    if (m_hung)
        m_unresponsiveToTell = true;
    const int id = m_nextId;
    // Asked again by the page's life itself (a connection given up), the load goes on with what
    // the person saw loading.
    const bool continues = !m_demand && outstanding();
    const bool pageShown = !m_page->LocationURL().empty();
    const std::string uri =
        request.kind == PageRequest::Kind::Address ? request.address : m_page->LocationURL();
    supersedeAlive(id, uri.empty() ? "http://history/" : uri, true);
    // The engine, not the request, knows a move within the document shown.
    const bool sameDocument =
        request.kind == PageRequest::Kind::Address && uri.find('#') != std::string::npos &&
        !m_documentUri.empty() &&
        uri.substr(0, uri.find('#')) == m_documentUri.substr(0, m_documentUri.find('#'));
    Load &load = newLoad(Kind::Request, uri.empty() ? "http://history/" : uri);
    if (m_demand) {
        m_demandLoad = load.id;
        m_lastRequestReached = true;
    } else {
        load.kind = Kind::PageOwn;
        load.continues = continues;
    }
    // A move within the document is never busy; if the engine loads after all, the load counts
    // once it has started, as the page's own would.
    if (request.sameDocument) {
        m_demand = false;
        load.kind = Kind::PageOwn;
    }
    if (sameDocument) {
        load.steps = {Step::SameDocumentEnd};
    } else if (request.kind == PageRequest::Kind::Address && refuses(request.address)) {
        load.steps = {Step::Started, Step::CommittedBlank, Step::Finished};
    } else {
        switch (m_choose(7)) {
        case 0:
            load.steps = {Step::Started, Step::Committed, Step::Title, Step::Finished};
            break;
        case 1:
            load.steps = {Step::Started, Step::Failed, Step::Finished};
            break;
        case 2:
            // Refused before it starts (a scheme the engine cannot show).
            load.steps = {Step::Failed, Step::Finished};
            break;
        case 3:
            load.steps = {Step::Started, Step::Failed, Step::Finished};
            load.failure = PageLoad::Failure::Cancelled;
            break;
        case 4:
            load.steps = {Step::Started, Step::Failed, Step::Finished};
            load.failure = PageLoad::Failure::Download;
            break;
        case 5:
            load.steps = {Step::Started, Step::Failed, Step::Finished};
            load.failure = PageLoad::Failure::ConnectionCancelled;
            break;
        default:
            load.steps = {Step::Started, Step::Committed, Step::Finished, Step::Title};
            break;
        }
    }
    if (pageHasLeaveQuestion && pageShown && !sameDocument)
        load.steps.push_front(Step::Question);
    // Asked for while the engine reports a failure (a connection given up, asked for again),
    // the load waits until that load has ended, and the loading flag goes up only then.
    load.deferred = m_failing != 0;
    // The engine names the address asked for at once, inside the call.
    if (!load.deferred)
        tellLoading();
    if (request.kind == PageRequest::Kind::Address)
        m_page->uriChanged(request.address);
}

void EngineModel::stopLoading()
{
    log.push_back("engine: stop");
    if (m_hung)
        m_unresponsiveToTell = true;
    m_question = 0;
    const bool wasLoading = loading();
    // The engine ends what it loads inside the call: the loading flag first, then each load's
    // cancellation and end.
    std::vector<int> ending;
    for (Load &load : m_loads) {
        if (load.started && !load.stuck && !load.steps.empty())
            ending.push_back(load.id);
    }
    m_loads.clear();
    if (wasLoading) {
        reportLoading(false);
        m_settleToTell = true;
    }
    for (std::size_t i = 0; i < ending.size(); ++i) {
        log.push_back("  load " + std::to_string(ending[i]) + " cancelled and ended");
        m_page->failed(PageLoad::Failure::Cancelled, "", false);
        m_page->finished(false);
    }
}

void EngineModel::endAll()
{
    m_scriptPage = false;
    m_documentUri.clear();
    m_loads.clear();
    m_question = 0;
    m_unresponsiveToTell = false;
    m_processEndToTell = true;
    if (m_hung)
        m_respondingToTell = true;
    m_hung = false;
}

void EngineModel::endProcess()
{
    log.push_back("engine: end process");
    m_loadSeenAtCrash = false;
    endAll();
}

void EngineModel::crash()
{
    log.push_back("process crashes");
    // Already on its way out: nothing more ends.
    if (m_processEndToTell)
        return;
    // A request that had reached the engine ends on our page about the crash; one that waits
    // in the page's life goes on with a new process.
    m_crashEndsDemand = m_demand && m_demandLoad != 0;
    m_loadSeenAtCrash = std::any_of(m_loads.begin(), m_loads.end(), [](const Load &l) {
        return !l.superseded && !l.stuck &&
               ((l.kind == Kind::PageOwn && (l.started || l.continues)) ||
                l.kind == Kind::OwnError);
    });
    endAll();
}

std::string EngineModel::describe() const
{
    // Loads by their place, not their number: two runs that differ only in how many loads came
    // before are in the same state.
    const auto place = [this](int id) {
        for (std::size_t i = 0; i < m_loads.size(); ++i)
            if (m_loads[i].id == id)
                return std::to_string(i);
        return std::string(id == 0 ? "-" : "gone");
    };
    std::string text;
    for (const Load &load : m_loads) {
        text += "[" + std::to_string(int(load.kind)) + " " + load.uri + " " +
                std::to_string(int(load.failure)) + " " + place(load.successor) + " ";
        for (const Step step : load.steps)
            text += stepName(step)[0];
        for (const bool value : {load.started, load.committed, load.failedReported, load.superseded,
                                 load.stuck, load.continues, load.deferred})
            text += value ? '1' : '0';
        text += "]";
    }
    for (const bool value :
         {m_hung, m_scriptPage, m_crashEndsDemand, m_loadSeenAtCrash, m_demandEndsWhenSettled,
          m_settleToTell, m_unresponsiveToTell, m_processEndToTell, m_respondingToTell, m_demand,
          m_lastRequestReached, pageHasLeaveQuestion})
        text += value ? '1' : '0';
    return text + " q=" + place(m_question) + " d=" + place(m_demandLoad) + " doc=" + m_documentUri;
}

bool EngineModel::scriptPageShown() const
{
    return m_scriptPage;
}

void EngineModel::hang()
{
    log.push_back("page hangs");
    m_hung = true;
}

void EngineModel::showOwnPage(OwnPage page, const std::string &address)
{
    log.push_back("engine: own page for " + address);
    if (m_hung)
        m_unresponsiveToTell = true;
    const int id = m_nextId;
    // The person's request goes on in the load that takes its place, once it has reached the
    // engine.
    const bool demandAlive = m_demand && m_demandLoad != 0;
    const bool pageShown =
        std::any_of(m_loads.begin(), m_loads.end(), [](const Load &l) { return l.committed; }) ||
        !m_page->LocationURL().empty();
    supersedeAlive(id, address, false);
    const bool crashPage = page == OwnPage::Crashed || page == OwnPage::Ended;
    Load &load = newLoad(crashPage ? Kind::OwnCrash : Kind::OwnError, address);
    load.steps = {Step::Started, Step::Committed, Step::Title, Step::Finished};
    // Asked for while the engine reports a failure, our page waits until that load has ended:
    // its end still leaves the engine idle.
    load.deferred = m_failing != 0;
    if (pageHasLeaveQuestion && pageShown && !crashPage)
        load.steps.push_front(Step::Question);
    if (crashPage)
        m_demand = false;
    else if (demandAlive)
        m_demandLoad = load.id;
    tellLoading();
    m_page->uriChanged(address);
}

void EngineModel::loadEnded()
{
    log.push_back("page: load ended, name \"" + m_page->LocationName() + "\"");
    if (m_page->Busy())
        problems.push_back("the load's end was announced while busy");
}

void EngineModel::navigationCompleted(const std::string &address)
{
    log.push_back("page: navigation completed " + address);
    if (m_page->Busy())
        problems.push_back("a navigation was reported completed while busy");
    if (address != m_page->LocationURL())
        problems.push_back("a completed navigation named " + address + " while " +
                           m_page->LocationURL() + " is shown");
}

void EngineModel::startupDocument()
{
    Load &load = newLoad(Kind::Startup, "about:blank");
    load.steps = {Step::Started, Step::Committed, Step::Finished};
    m_page->startupDocumentAsked();
    tellLoading();
    m_page->uriChanged("about:blank");
}

void EngineModel::pageNavigates()
{
    log.push_back("the page navigates");
    const int id = m_nextId;
    // The person's request goes on in the load that takes its place, once it has reached the
    // engine.
    const bool demandAlive = m_demand && m_demandLoad != 0;
    // Taking the place of a load the person sees, it goes on with what they see.
    const bool continues = outstanding();
    supersedeAlive(id, "http://page/", false);
    Load &load = newLoad(Kind::PageOwn, "http://page/");
    load.continues = continues;
    load.steps = {Step::Started, Step::Committed, Step::Title, Step::Finished};
    if (demandAlive)
        m_demandLoad = load.id;
    tellLoading();
}

void EngineModel::scriptTitle()
{
    log.push_back("a script sets the title");
    m_page->titleChanged(m_page->LocationName() == "script" ? "script again" : "script");
}

std::vector<EngineModel::Next> EngineModel::deliverable() const
{
    std::vector<Next> next;
    if (m_processEndToTell) {
        next.push_back({0, Next::What::ProcessEnded});
        return next;
    }
    if (m_unresponsiveToTell)
        next.push_back({0, Next::What::Unresponsive});
    if (m_settleToTell)
        next.push_back({0, Next::What::Settled});
    // The page's process tells nothing while it hangs.
    if (m_hung)
        return next;
    for (const Load &load : m_loads) {
        if (load.steps.empty() || load.stuck || load.deferred || m_question == load.id)
            continue;
        const Step step = load.steps.front();
        const bool blocked = std::any_of(m_loads.begin(), m_loads.end(), [&](const Load &tail) {
            if (tail.successor != load.id || tail.steps.empty())
                return false;
            return tail.stopped || tail.looseEnd || step == Step::Committed ||
                   step == Step::CommittedBlank || step == Step::Failed || step == Step::Finished ||
                   step == Step::SameDocumentEnd;
        });
        if (!blocked)
            next.push_back({load.id, Next::What::Step});
    }
    return next;
}

void EngineModel::deliver(const Next &next)
{
    switch (next.what) {
    case Next::What::ProcessEnded: {
        log.push_back("notify: process ended");
        m_processEndToTell = false;
        const bool responding = std::exchange(m_respondingToTell, false);
        if (std::exchange(m_crashEndsDemand, false))
            m_demand = false;
        m_loadSeenAtCrash = false;
        // The engine drops its loading flag with the process; the page hears of the end once the
        // engine has said all, and may ask at once for what waited.
        reportLoading(false);
        m_page->processEnded();
        if (responding)
            m_page->respondingChanged(true);
        return;
    }
    case Next::What::Settled:
        log.push_back("notify: settled");
        m_settleToTell = false;
        if (std::exchange(m_demandEndsWhenSettled, false))
            m_demand = false;
        m_page->loadingSettled();
        return;
    case Next::What::Unresponsive:
        log.push_back("notify: not responding");
        m_unresponsiveToTell = false;
        m_page->respondingChanged(false);
        return;
    case Next::What::Step:
        break;
    }
    if (Load *load = find(next.load))
        deliverStep(*load);
}

void EngineModel::deliverStep(Load &load)
{
    // What the page's life does on hearing may add and remove loads: the load is read here and
    // found again after each call.
    const Step step = load.steps.front();
    load.steps.pop_front();
    const int id = load.id;
    const std::string uri = load.uri;
    const Kind kind = load.kind;
    const PageLoad::Failure failure = load.failure;
    const bool endFollows = !load.steps.empty() && load.steps.front() == Step::Finished;
    const bool looseEnd = load.looseEnd;
    log.push_back("notify: load " + std::to_string(id) + " " + stepName(step));
    const auto othersAlive = [this, id] {
        return std::any_of(m_loads.begin(), m_loads.end(),
                           [id](const Load &l) { return l.id != id; });
    };
    switch (step) {
    case Step::Question:
        if (m_page->leaveWithoutAsking())
            log.push_back("  left without asking");
        else
            m_question = id;
        return;
    case Step::Started:
        load.started = true;
        m_loosened = false;
        reportLoading(true);
        m_page->started();
        return;
    case Step::Committed:
        load.committed = true;
        m_scriptPage = kind == Kind::Request || kind == Kind::PageOwn;
        m_documentUri = uri;
        m_page->committed(uri);
        return;
    case Step::CommittedBlank:
        load.committed = true;
        m_scriptPage = false;
        m_documentUri = "about:blank";
        m_page->committed("about:blank");
        return;
    case Step::Title:
        m_page->titleChanged("T " + uri);
        return;
    case Step::Failed: {
        // The failure and the end come in one message of the engine's, the loading flag first.
        const bool others = othersAlive() && !looseEnd;
        load.failedReported = true;
        if (!others)
            reportLoading(false);
        m_failing = id;
        m_page->failed(failure, uri, others);
        m_failing = 0;
        Load *same = find(id);
        if (endFollows && same && !same->steps.empty() && same->steps.front() == Step::Finished) {
            deliverStep(*same);
            return;
        }
        m_settleToTell = !loading();
        return;
    }
    case Step::Finished: {
        forget(id);
        const bool others = loading() && !looseEnd;
        if (!others)
            reportLoading(false);
        if (id == m_demandLoad)
            m_demand = false;
        m_page->finished(others);
        if (looseEnd)
            m_loosened = true;
        // The engine said it was idle: the main loop may run dry before the next load starts.
        if (looseEnd)
            m_settleToTell = true;
        bool undeferred = false;
        for (Load &waiting : m_loads)
            undeferred = std::exchange(waiting.deferred, false) || undeferred;
        if (undeferred && !others)
            reportLoading(true);
        m_settleToTell = m_settleToTell || !loading();
        return;
    }
    case Step::SameDocumentEnd: {
        m_documentUri = uri;
        forget(id);
        // The engine raises its loading flag for the move, and drops it at once.
        reportLoading(true);
        // A move that the request did not say was one ends once the engine has said all.
        if (id == m_demandLoad)
            m_demandEndsWhenSettled = true;
        reportLoading(loading());
        m_settleToTell = !loading();
        return;
    }
    }
}

void EngineModel::answerQuestion(bool leave)
{
    const int id = std::exchange(m_question, 0);
    log.push_back(std::string("the user answers ") + (leave ? "leave" : "stay"));
    Load *load = find(id);
    if (!load)
        return;
    if (!leave) {
        load->stuck = true;
        load->steps.clear();
        if (id == m_demandLoad)
            m_demand = false;
    }
    m_page->leaveAnswered(leave, "http://shown/");
}

} // namespace trelvane::test
