// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DownloadName.h"

#include <glib.h>
#include <sigc++/signal.h>
#include <sigc++/trackable.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvane {

class FailureReporter;

// One download of the engine, from its start to its end. Its file goes to the download folder
// under a safe name that no file had (see DownloadName), so nothing already there is touched.
// A download that fails or is cancelled leaves nothing behind: what it made is removed, and
// only that. Destroyed while it runs, it is cancelled.
class Download : public sigc::trackable {
public:
    enum class State { Running, Finished, Failed, Cancelled };

    // Holds a reference to the download; connect it before its destination is decided.
    Download(WebKitDownload *download, FailureReporter &reporter);
    ~Download();
    Download(const Download &) = delete;
    Download &operator=(const Download &) = delete;

    WebKitDownload *download() const { return m_download; }
    State state() const { return m_state; }
    std::uint64_t received() const { return m_received; }
    // From the response's length, while the server gives one: never made up from what arrived.
    std::optional<std::uint64_t> total() const { return m_total; }
    // Whether the server's answer has come, and with it its length if it gave one.
    bool answered() const { return m_answered; }
    // The file's path once chosen, else empty.
    const std::string &destination() const { return m_destination; }
    // The file's name, or the safe form of the suggested one until it is chosen.
    const std::string &name() const { return m_name; }
    // Why it failed, in Italian.
    const std::string &failure() const { return m_failure; }

    void cancel();

    // The state changed (at once), or the bytes did (at most every ProgressInterval).
    sigc::signal<void()> &signal_changed() { return m_changed; }
    static constexpr gint64 ProgressInterval = 100000; // µs

private:
    static gboolean onDecideDestination(WebKitDownload *, gchar *suggested, gpointer self);
    static void onCreatedDestination(WebKitDownload *, gchar *uri, gpointer self);
    static void onReceivedData(WebKitDownload *, guint64, gpointer self);
    static void onFailed(WebKitDownload *, GError *error, gpointer self);
    static void onFinished(WebKitDownload *, gpointer self);
    static void onResponse(WebKitDownload *, GParamSpec *, gpointer self);

    void decideDestination(const char *suggested);
    void readResponse();
    void progressed();
    void changeSoon();
    void end(State state, const std::string &failure = {});
    void removeWhatItMade();
    void emitChanged();
    std::string partialPath() const { return m_destination + ".wkdownload"; }

    WebKitDownload *m_download = nullptr;
    FailureReporter &m_reporter;
    std::vector<gulong> m_handlers;
    State m_state = State::Running;
    std::uint64_t m_received = 0;
    std::optional<std::uint64_t> m_total;
    bool m_answered = false;
    std::string m_destination;
    std::string m_name;
    std::string m_failure;
    // Set before the engine is told to stop, so that its "cancelled" reads as this.
    std::string m_stopReason;
    bool m_cancelAsked = false;
    std::vector<DownloadName::FileId> m_made;
    sigc::signal<void()> m_changed;
    gint64 m_lastChanged = 0;
    guint m_progressTimer = 0;
};

} // namespace trelvane
