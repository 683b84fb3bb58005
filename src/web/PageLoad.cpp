// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageLoad.h"

#include <algorithm>
#include <utility>

namespace trelvane {

// Every call that may change what the window reads runs through here: when the outermost call
// ends, the load's end is announced if the busy state has ended or the name changed while idle,
// and a navigation that completed on the way is reported after it. Calls that the engine makes
// back into the class while a request goes out (the address it notifies at once) announce nothing
// of their own.
template <typename Change> void PageLoad::change(Change change)
{
    if (m_changing) {
        change();
        return;
    }
    const bool wasBusy = Busy();
    const std::string name = LocationName();
    m_changing = true;
    try {
        change();
    } catch (...) {
        m_changing = false;
        throw;
    }
    m_changing = false;
    const bool busy = Busy();
    const std::optional<std::string> completed = std::exchange(m_completed, {});
    if ((wasBusy && !busy) || (!busy && LocationName() != name))
        m_engine.loadEnded();
    if (completed && !Busy())
        m_engine.navigationCompleted(*completed);
}

PageLoad::PageLoad(Engine &engine)
    : m_engine(engine)
{
}

bool PageLoad::loadOfOurs() const
{
    return m_state == State::Asked || m_state == State::Loading || m_state == State::Committed;
}

bool PageLoad::Busy() const
{
    if (m_waiting)
        return true;
    if (m_state == State::OwnPageOnItsWay)
        return m_ownPageBusy;
    return loadOfOurs();
}

std::string PageLoad::LocationURL() const
{
    if (!m_hasPage || m_state == State::Closed)
        return {};
    if (m_stayedOn)
        return *m_stayedOn;
    // The empty start-up document is no page of the user's: a first load stopped before it
    // showed anything leaves it in the view.
    if (m_engineUri == "about:blank" && !m_committedSomething)
        return {};
    return m_engineUri;
}

std::string PageLoad::LocationName() const
{
    if (!m_hasPage || m_state == State::Closed)
        return {};
    // The engine gives no title, or an empty one, for a page without; never its address.
    if (!m_title.empty())
        return m_title;
    return LocationURL();
}

std::string PageLoad::describe() const
{
    const auto request = [](const std::optional<PageRequest> &r) {
        if (!r)
            return std::string("-");
        return std::to_string(int(r->kind)) + (r->sameDocument ? "#" : "") + r->address;
    };
    const auto flag = [](bool value) { return value ? '1' : '0'; };
    std::string text = std::to_string(int(m_state)) + " uri=" + m_engineUri + " title=" + m_title +
                       " request=" + request(m_request) + " waiting=" + request(m_waiting) +
                       " stayed=" + (m_stayedOn ? *m_stayedOn : "-") + " last=" + m_lastPageUri +
                       " dialogs=" + std::to_string(m_dialogsWhileAsked) +
                       " earlier=" + std::to_string(m_earlierLoads) +
                       " retries=" + std::to_string(m_connectionRetries) + " flags=";
    for (const bool value :
         {m_engineLoading, m_earlierEndToCome, m_startDue, m_startupStopped, m_ownPageStarted,
          m_responding, m_loadFailed, m_leaveAgreed, m_ownPageBusy, m_ownPageIsError, m_hasPage,
          m_committedSomething, m_showStoppedPage})
        text += flag(value);
    return text;
}

bool PageLoad::waitsForEngine() const
{
    return (m_state == State::EngineStarting && !m_startupStopped) ||
           m_state == State::OwnPageOnItsWay || m_state == State::EndingProcess;
}

void PageLoad::request(const PageRequest &asked)
{
    change([&] {
        if (m_state == State::Closed)
            return;
        // Which document a move would stay in is known only once a load has ended.
        PageRequest request = asked;
        if (request.sameDocument && (Busy() || waitsForEngine()))
            request.sameDocument = false;
        // Reloading while an address asked for has not shown yet asks for it again: the engine
        // would reload the page shown before it, or the start-up document when nothing of the
        // user's has shown yet.
        const bool reload = request.kind == PageRequest::Kind::Reload ||
                            request.kind == PageRequest::Kind::ReloadBypassingCache;
        if (reload && m_request && m_request->kind == PageRequest::Kind::Address &&
            (m_waiting || m_state == State::Asked || m_state == State::Loading ||
             !m_committedSomething)) {
            request = *m_request;
            request.sameDocument = false;
        }
        m_hasPage = true;
        m_leaveAgreed = false;
        m_connectionRetries = 0;
        m_dialogsWhileAsked = 0;
        // What loads now would take the place of the request: it waits until that is there.
        if (waitsForEngine()) {
            m_waiting = request;
            m_request = request;
            return;
        }
        // A page that does not answer would hold the request for good.
        if (!m_responding) {
            endProcessFor(request);
            return;
        }
        send(request);
    });
}

void PageLoad::send(const PageRequest &request)
{
    m_waiting.reset();
    m_request = request;
    m_stayedOn.reset();
    // A move within the document starts no load, and is never busy; should the engine load
    // after all, its start says so.
    if (!request.sameDocument) {
        // A load asked for before and not seen to commit may still start, and then end
        // cancelled, before this one starts; the engine may report that with its loading flag
        // down.
        if (loadOfOurs() || m_state == State::OwnPageOnItsWay)
            ++m_earlierLoads;
        m_loadUris = {request.address};
        m_loadFailed = false;
        m_state = State::Asked;
    }
    m_engine.start(request);
}

void PageLoad::releaseWaiting()
{
    if (!m_waiting)
        return;
    const PageRequest request = *m_waiting;
    m_waiting.reset();
    if (!m_responding)
        endProcessFor(request);
    else
        send(request);
}

void PageLoad::stop()
{
    change([&] {
        if (m_state == State::Closed)
            return;
        m_waiting.reset();
        m_leaveAgreed = false;
        if (m_state == State::EndingProcess) {
            // The process goes all the same; our stopped page follows.
            m_showStoppedPage = true;
            return;
        }
        if (!m_responding) {
            endProcessFor(std::nullopt);
            return;
        }
        m_earlierLoads = 0;
        m_earlierEndToCome = false;
        m_startDue = false;
        // The start-up document stopped, the next request goes to the engine at once; what the
        // document still reports is its own.
        if (m_state == State::EngineStarting)
            m_startupStopped = true;
        else
            m_state = State::Stopped;
        m_engine.stopLoading();
    });
}

void PageLoad::endPage()
{
    change([&] {
        if (m_state == State::Closed)
            return;
        m_waiting.reset();
        m_showStoppedPage = true;
        if (m_state != State::EndingProcess)
            endProcessFor(std::nullopt);
    });
}

void PageLoad::endProcessFor(std::optional<PageRequest> request)
{
    m_waiting = std::move(request);
    if (m_waiting)
        m_request = m_waiting;
    m_showStoppedPage = !m_waiting;
    m_state = State::EndingProcess;
    m_engine.endProcess();
}

void PageLoad::close()
{
    change([&] {
        m_waiting.reset();
        m_state = State::Closed;
    });
}

void PageLoad::startupDocumentAsked()
{
    change([&] {
        if (m_state == State::NoPage && !m_hasPage) {
            m_state = State::EngineStarting;
            m_startupStopped = false;
        }
    });
}

void PageLoad::started()
{
    change([&] {
        switch (m_state) {
        case State::OwnPageOnItsWay:
            m_ownPageStarted = true;
            return;
        case State::EngineStarting:
        case State::EndingProcess:
        case State::Closed:
            // The start of what these wait for, which is not the user's.
            return;
        default:
            break;
        }
        // A request's load, or one that the page itself starts (a link, a script, a refresh):
        // started while none of ours was under way, it is a load of its own, and what was asked
        // before has ended.
        if (!loadOfOurs()) {
            m_earlierLoads = 0;
            m_earlierEndToCome = false;
            m_loadUris.clear();
        }
        m_startDue = false;
        m_hasPage = true;
        m_loadFailed = false;
        m_stayedOn.reset();
        m_state = State::Loading;
    });
}

void PageLoad::redirected(const std::string &engineUri)
{
    if (loadOfOurs())
        m_loadUris.push_back(engineUri);
}

void PageLoad::committed(const std::string &engineUri)
{
    change([&] {
        m_engineUri = engineUri;
        switch (m_state) {
        case State::EngineStarting:
        case State::EndingProcess:
        case State::Closed:
            return;
        case State::OwnPageOnItsWay:
            // Asked for now, a request is no longer replaced by our page.
            if (m_ownPageStarted)
                releaseWaiting();
            return;
        default:
            break;
        }
        m_committedSomething = true;
        m_stayedOn.reset();
        // Whatever was asked for before has ended by now.
        m_earlierLoads = 0;
        m_earlierEndToCome = false;
        m_startDue = false;
        m_state = State::Committed;
        if (!m_engineUri.empty())
            m_lastPageUri = m_engineUri;
        if (m_engineUri == "about:blank" && m_request &&
            m_request->kind == PageRequest::Kind::Address && m_engine.refuses(m_request->address))
            showOwnPage(Engine::OwnPage::BlockedPort, m_request->address, true, true);
    });
}

void PageLoad::finished(bool engineLoading)
{
    change([&] {
        // The end of a load whose failure has been told comes next, with or without a later
        // load under way.
        const bool earlierEnd = std::exchange(m_earlierEndToCome, false);
        // The end of a load that a later one replaced: the engine goes on with the later one.
        if (engineLoading || earlierEnd)
            return;
        switch (m_state) {
        case State::EngineStarting:
            m_state = State::NoPage;
            releaseWaiting();
            return;
        case State::OwnPageOnItsWay:
            // Our page asked for while the engine told of a failure starts after that load's
            // end, which leaves the engine idle for a moment.
            if (!m_ownPageStarted)
                return;
            m_state = State::OwnPageShown;
            m_leaveAgreed = false;
            if (m_ownPageIsError && !m_engineUri.empty())
                m_completed = m_engineUri;
            releaseWaiting();
            return;
        case State::Asked:
        case State::Loading:
        case State::Committed:
            ended(m_loadFailed ? State::Failed : State::Finished);
            return;
        default:
            return;
        }
    });
}

void PageLoad::ended(State state)
{
    m_state = state;
    m_earlierLoads = 0;
    m_leaveAgreed = false;
    const std::string uri = LocationURL();
    if (state == State::Finished && !uri.empty())
        m_completed = uri;
}

void PageLoad::failed(Failure failure, const std::string &uri, bool engineLoading)
{
    change([&] {
        if (!loadOfOurs())
            return;
        // The cancellation of a load that a later one replaced, told at once (the engine goes on
        // loading) or, when the earlier one started late, at an address of its own.
        const bool ofThisLoad =
            m_loadUris.empty() || m_loadUris.front().empty() ||
            std::find(m_loadUris.begin(), m_loadUris.end(), uri) != m_loadUris.end();
        // An earlier load's failure: the engine goes on with a later one.
        if (engineLoading)
            return;
        if (failure == Failure::Cancelled && m_earlierLoads > 0 && !ofThisLoad) {
            --m_earlierLoads;
            m_earlierEndToCome = true;
            // Told with the loading flag down, the later load's start is still to come.
            m_startDue = true;
            return;
        }
        m_loadFailed = true;
        switch (failure) {
        case Failure::Cancelled:
        case Failure::Download:
            return;
        case Failure::ConnectionCancelled:
            if (m_connectionRetries < ConnectionRetries && m_request) {
                ++m_connectionRetries;
                PageRequest again = *m_request;
                again.sameDocument = false;
                send(again);
                // Asked for inside the failure's report, the load starts only after the end
                // of the one given up, which the engine tells with its loading flag still down.
                m_earlierEndToCome = true;
                m_startDue = true;
                return;
            }
            break;
        case Failure::Error:
            break;
        }
        showOwnPage(Engine::OwnPage::Failure, uri, true, true);
    });
}

void PageLoad::refused()
{
    change([&] {
        if (m_state == State::Asked)
            ended(State::Failed);
    });
}

void PageLoad::showOwnPage(Engine::OwnPage page, const std::string &address, bool busy,
                           bool isError)
{
    m_state = State::OwnPageOnItsWay;
    m_ownPageStarted = false;
    m_ownPageBusy = busy;
    m_ownPageIsError = isError;
    m_stayedOn.reset();
    m_engine.showOwnPage(page, address);
}

void PageLoad::loadingChanged(bool engineLoading)
{
    change([&] {
        m_engineLoading = engineLoading;
        // The engine has taken up the load that was due.
        if (engineLoading)
            m_startDue = false;
    });
}

void PageLoad::loadingSettled()
{
    change([&] {
        // The engine idle with a load of ours under way and no start due: it has ended unseen,
        // as a move within the document not known to be one does.
        if (!m_engineLoading && loadOfOurs() && !m_startDue)
            ended(m_loadFailed ? State::Failed : State::Finished);
    });
}

void PageLoad::uriChanged(const std::string &engineUri)
{
    change([&] {
        m_engineUri = engineUri;
        switch (m_state) {
        case State::EngineStarting:
        case State::OwnPageOnItsWay:
        case State::OwnPageShown:
        case State::EndingProcess:
        case State::Closed:
            return;
        default:
            break;
        }
        m_stayedOn.reset();
        if (!engineUri.empty() && m_hasPage)
            m_lastPageUri = engineUri;
    });
}

void PageLoad::titleChanged(const std::string &title)
{
    change([&] { m_title = title; });
}

void PageLoad::processEnded()
{
    change([&] {
        if (m_state == State::Closed)
            return;
        m_responding = true;
        m_earlierLoads = 0;
        m_earlierEndToCome = false;
        m_startDue = false;
        const bool stoppedByUser =
            std::exchange(m_showStoppedPage, false) && m_state == State::EndingProcess;
        // Ended so that a request could go, or while one waited: a new process takes it.
        if (m_waiting) {
            m_state = State::NoPage;
            releaseWaiting();
            return;
        }
        if (!m_hasPage) {
            // Only the start-up document was there.
            m_state = State::NoPage;
            return;
        }
        // The view would go on showing the dead page's last frame.
        showOwnPage(stoppedByUser ? Engine::OwnPage::Ended : Engine::OwnPage::Crashed,
                    m_lastPageUri, false, false);
    });
}

void PageLoad::respondingChanged(bool responding)
{
    change([&] {
        m_responding = responding;
        if (responding || m_state == State::Closed || m_state == State::EndingProcess)
            return;
        // A request that waits for the page would wait for good.
        if (m_waiting)
            endProcessFor(*m_waiting);
        else if (m_state == State::Asked && m_request)
            endProcessFor(*m_request);
    });
}

bool PageLoad::leaveWithoutAsking() const
{
    // Our page after a failed load that the user agreed to leave the page for, or a window
    // that has closed: the page asks again, and is not asked.
    return m_leaveAgreed || m_state == State::Closed;
}

void PageLoad::leaveAnswered(bool leave, const std::string &shownUri)
{
    change([&] {
        if (m_state == State::Closed)
            return;
        if (leave) {
            m_leaveAgreed = true;
            return;
        }
        // The page stays: the engine goes on looking busy with the address refused as its own.
        m_stayedOn = shownUri;
        m_leaveAgreed = false;
        if (!loadOfOurs() && m_state != State::OwnPageOnItsWay)
            return;
        m_state = State::Finished;
        m_earlierLoads = 0;
        m_earlierEndToCome = false;
        m_startDue = false;
        releaseWaiting();
    });
}

bool PageLoad::scriptDialogAsked()
{
    bool answerAtOnce = false;
    change([&] {
        if (m_state != State::Asked)
            return;
        answerAtOnce = true;
        // The page's script runs on and on while the request waits for it to let go.
        if (++m_dialogsWhileAsked >= DialogsThatHoldARequest && m_request)
            endProcessFor(*m_request);
    });
    return answerAtOnce;
}

} // namespace trelvane
