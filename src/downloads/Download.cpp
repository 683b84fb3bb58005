// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Download.h"

#include "failure/Failure.h"
#include "failure/FailureModes.h"

#include <memory>

namespace trelvane {

namespace {

// Follows one WebKit download through its signals and keeps its state, byte counts, name and files
// in step. The static handlers get the object back from their user data and run its methods inside
// atHandlerEdge. Deciding the destination reserves a file through DownloadName and hands it to the
// engine; received data then goes through changeSoon(), which spaces out the notices. The run
// closes in end(), which accepts one final state and removes the files of a download that did not
// finish. Removal goes by the identities gathered in m_made, not by path alone.
std::string baseName(const std::string &path)
{
    gchar *name = g_path_get_basename(path.c_str());
    std::string result(name);
    g_free(name);
    return result;
}

// Takes a "file:" URI or a plain path. A null pointer or a URI that GLib cannot convert gives an
// empty string, which onCreatedDestination() takes as "keep the path already chosen".
std::string pathOf(const char *destination)
{
    if (!destination)
        return {};
    if (g_str_has_prefix(destination, "file:")) {
        gchar *path = g_filename_from_uri(destination, nullptr, nullptr);
        std::string result = path ? path : "";
        g_free(path);
        return result;
    }
    return destination;
}

// Only network and destination errors of WebKit's own domain get fixed wording. The rest show
// their message in brackets, and a null error gives "errore ()".
std::string describe(const GError *error)
{
    if (error && error->domain == WEBKIT_DOWNLOAD_ERROR) {
        if (error->code == WEBKIT_DOWNLOAD_ERROR_NETWORK)
            return "errore di rete";
        if (error->code == WEBKIT_DOWNLOAD_ERROR_DESTINATION)
            return "impossibile scrivere il file";
    }
    return std::string("errore (") + (error && error->message ? error->message : "") + ")";
}

} // namespace

Download::Download(WebKitDownload *download, FailureReporter &reporter)
    : m_download(WEBKIT_DOWNLOAD(g_object_ref(download)))
    , m_reporter(reporter)
{
    // The ids are kept so that the destructor can disconnect every handler: each one carries a raw
    // pointer to this object.
    m_handlers = {
        g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), this),
        g_signal_connect(download, "created-destination", G_CALLBACK(onCreatedDestination), this),
        g_signal_connect(download, "received-data", G_CALLBACK(onReceivedData), this),
        g_signal_connect(download, "failed", G_CALLBACK(onFailed), this),
        g_signal_connect(download, "finished", G_CALLBACK(onFinished), this),
        g_signal_connect(download, "notify::response", G_CALLBACK(onResponse), this),
    };
    // A provisional name until the destination is decided: a URI ending in "/b.zip" gives "b.zip",
    // and a missing one gives the fallback of safe().
    WebKitURIRequest *request = webkit_download_get_request(download);
    const char *uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    gchar *last = uri ? g_path_get_basename(uri) : nullptr;
    m_name = DownloadName::safe(last ? last : "");
    g_free(last);
    // A response that is already there would not be announced again by notify::response.
    readResponse();
}

Download::~Download()
{
    if (m_progressTimer)
        g_source_remove(m_progressTimer);
    // Disconnected before the cancel below, so that no signal it causes reaches an object being
    // destroyed. This also means end() will not run, hence the explicit removal.
    for (const gulong id : m_handlers)
        g_signal_handler_disconnect(m_download, id);
    if (m_state == State::Running) {
        webkit_download_cancel(m_download);
        removeWhatItMade();
    }
    // Last, since the disconnecting and the cancelling still use the object.
    g_object_unref(m_download);
}

// Only asks: the state stays Running until the engine answers through onFailed() or onFinished().
// A second call, or one after the end, does nothing.
void Download::cancel()
{
    if (m_state != State::Running || m_cancelAsked)
        return;
    m_cancelAsked = true;
    webkit_download_cancel(m_download);
}

gboolean Download::onDecideDestination(WebKitDownload *download, gchar *suggested, gpointer self)
{
    auto *d = static_cast<Download *>(self);
    if (!atHandlerEdge(d->m_reporter, [&] { d->decideDestination(suggested); })) {
        // Answered all the same: the engine's own choice could replace a file.
        d->m_stopReason = "nessuna destinazione";
        webkit_download_cancel(download);
    }
    // TRUE tells WebKit that the destination has been dealt with, so its default handler does not
    // run.
    return TRUE;
}

void Download::decideDestination(const char *suggested)
{
    readResponse();
    if (WebKitURIResponse *response = webkit_download_get_response(m_download)) {
        const guint status = webkit_uri_response_get_status_code(response);
        // An error page is not the file that was wanted. Stopping here, before reserve(), means
        // that a 404 leaves no file to remove.
        if (status >= 400) {
            m_stopReason = "il server ha risposto con l'errore " + std::to_string(status);
            webkit_download_cancel(m_download);
            return;
        }
    }
    m_name = DownloadName::safe(suggested ? suggested : "");
    DownloadName::Reservation reservation;
    try {
        reservation = DownloadName::reserve(DownloadName::directory(), m_name);
    } catch (const Failure &failure) {
        // The state is not changed here. The cancel leads to onFailed(), which finds the reason
        // and ends the download as Failed, not Cancelled.
        m_stopReason = failure.what();
        webkit_download_cancel(m_download);
        return;
    }
    // Recorded before anything else can fail, so that end() can still find and remove the reserved
    // file.
    m_destination = reservation.path;
    m_made = reservation.made;
    // The reserved name may carry a number: "a.pdf" becomes "a (1).pdf" when the first is taken.
    m_name = baseName(m_destination);
    gchar *uri = g_filename_to_uri(m_destination.c_str(), nullptr, nullptr);
    if (!uri) {
        m_stopReason = "percorso non valido";
        webkit_download_cancel(m_download);
        return;
    }
    // The only file there is the empty one made just now for this download.
    webkit_download_set_allow_overwrite(m_download, TRUE);
    webkit_download_set_destination(m_download, uri);
    g_free(uri);
    emitChanged();
}

void Download::onCreatedDestination(WebKitDownload *, gchar *uri, gpointer self)
{
    auto *d = static_cast<Download *>(self);
    atHandlerEdge(d->m_reporter, [&] {
        const std::string path = pathOf(uri);
        if (!path.empty() && path != d->m_destination) {
            d->m_destination = path;
            d->m_name = baseName(path);
        }
        // The engine makes its own files in place of the empty ones: those are this
        // download's now.
        for (const std::string &made : {d->m_destination, d->partialPath()}) {
            // Identities are added, not replaced, so the file reserved at first is still
            // recognised if it is the one on disk.
            DownloadName::FileId id;
            if (DownloadName::identify(made, id))
                d->m_made.push_back(id);
        }
        d->emitChanged();
    });
}

void Download::onReceivedData(WebKitDownload *, guint64, gpointer self)
{
    auto *d = static_cast<Download *>(self);
    atHandlerEdge(d->m_reporter, [d] { d->progressed(); });
}

void Download::onResponse(WebKitDownload *, GParamSpec *, gpointer self)
{
    auto *d = static_cast<Download *>(self);
    atHandlerEdge(d->m_reporter, [d] { d->readResponse(); });
}

void Download::onFailed(WebKitDownload *, GError *error, gpointer self)
{
    auto *d = static_cast<Download *>(self);
    atHandlerEdge(d->m_reporter, [d, error] {
        const bool cancelled = error && error->domain == WEBKIT_DOWNLOAD_ERROR &&
                               error->code == WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER;
        // The order matters: a stop decided here also arrives as a cancellation, so the stored
        // reason has to be looked at before the cancelled case.
        if (!d->m_stopReason.empty())
            d->end(State::Failed, d->m_stopReason);
        else if (cancelled || d->m_cancelAsked)
            d->end(State::Cancelled);
        else
            d->end(State::Failed, describe(error));
    });
}

void Download::onFinished(WebKitDownload *, gpointer self)
{
    auto *d = static_cast<Download *>(self);
    atHandlerEdge(d->m_reporter, [d] {
        // After a failure the engine says "finished" too.
        if (d->m_state != State::Running) {
            // Removes again what may have appeared since end() did its own removal; files already
            // gone are simply passed over.
            d->removeWhatItMade();
            return;
        }
        // Read afresh, as the comparison below needs the final count: 400 bytes of a declared 1000
        // is a failure, while 1000 or more passes.
        d->m_received = webkit_download_get_received_data_length(d->m_download);
        // A server that closes the connection early ends the download as if it were whole. With
        // no size declared (a chunked answer cut short) that cannot be told, and the size stays
        // unknown.
        if (d->m_total && d->m_received < *d->m_total) {
            d->end(State::Failed, "il download si \u00E8 interrotto");
            return;
        }
        // Nothing of this download's is left beside the file but its empty placeholder,
        // if the engine did not need it.
        if (!d->m_destination.empty())
            DownloadName::removeIfOneOf(d->partialPath(), d->m_made);
        d->end(State::Finished);
    });
}

// Called from several places, and harmless to repeat. A length of 0 counts as not declared and
// leaves an earlier total as it was.
void Download::readResponse()
{
    WebKitURIResponse *response = webkit_download_get_response(m_download);
    if (!response)
        return;
    m_answered = true;
    const guint64 length = webkit_uri_response_get_content_length(response);
    if (length > 0)
        m_total = length;
}

void Download::progressed()
{
    m_received = webkit_download_get_received_data_length(m_download);
    if (m_state == State::Running)
        changeSoon();
}

// Emits at once when ProgressInterval has passed since the last notice, else leaves one timer to
// do it. Bytes that arrive meanwhile need no timer of their own, because listeners read the
// current count.
void Download::changeSoon()
{
    const gint64 since = g_get_monotonic_time() - m_lastChanged;
    if (since >= ProgressInterval) {
        emitChanged();
        return;
    }
    if (m_progressTimer)
        return;
    // Another change may come first: the timer then only sets the next one.
    m_progressTimer = g_timeout_add(
        guint((ProgressInterval - since) / 1000 + 1),
        [](gpointer self) -> gboolean {
            auto *d = static_cast<Download *>(self);
            // Cleared first: changeSoon() would otherwise think a timer is pending and return, and
            // the id is dead once this source is removed.
            d->m_progressTimer = 0;
            atHandlerEdge(d->m_reporter, [d] { d->changeSoon(); });
            return G_SOURCE_REMOVE;
        },
        this);
}

void Download::end(State state, const std::string &failure)
{
    // The first final state wins, so a late signal cannot turn a failure into something else.
    if (m_state != State::Running)
        return;
    m_state = state;
    m_failure = failure;
    if (m_progressTimer) {
        g_source_remove(m_progressTimer);
        m_progressTimer = 0;
    }
    // Done before the notice, so listeners find the files already removed.
    if (state != State::Finished)
        removeWhatItMade();
    emitChanged();
}

void Download::removeWhatItMade()
{
    // With no destination, partialPath() would be a bare ".wkdownload" in the working directory.
    if (m_destination.empty())
        return;
    DownloadName::removeIfOneOf(m_destination, m_made);
    DownloadName::removeIfOneOf(partialPath(), m_made);
}

void Download::emitChanged()
{
    // State changes count too, so the next progress notice keeps its distance from them.
    m_lastChanged = g_get_monotonic_time();
    m_changed.emit();
}

} // namespace trelvane
