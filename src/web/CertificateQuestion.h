// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageDialog.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;
class WebEngine;

// A certificate that could not be trusted, and the question whether to accept it anyway: asked
// from our page about it ("Procedi comunque"), with "Annulla" as the default, so that Enter and Esc
// leave it refused. Accepted, it holds for its host until the program ends.
class CertificateQuestion {
public:
    CertificateQuestion(WebEngine &engine, FailureReporter &reporter,
                        std::function<Gtk::Window *()> owner);
    ~CertificateQuestion();
    CertificateQuestion(const CertificateQuestion &) = delete;
    CertificateQuestion &operator=(const CertificateQuestion &) = delete;

    // The certificate that our page shown now refuses, for the host of uri.
    void refused(GTlsCertificate *certificate, const std::string &host, const std::string &uri);
    // Asks about the certificate refused last; accepted tells the address to load again.
    void ask(std::function<void(const std::string &uri)> accepted);
    bool canAsk() const { return m_refused != nullptr; }
    // The engine may start a load before it learns that the user accepted this very certificate
    // (the network process hears of the two on different channels): true, a few times, when the
    // certificate refused is the one just accepted for that host, and the load is to be asked
    // for again.
    bool acceptedJustNow(GTlsCertificate *certificate, const std::string &host);
    // The page that asked is gone: an open question closes, refused.
    void withdraw();

private:
    void accept();

    WebEngine &m_engine;
    PageDialog m_dialog;
    GTlsCertificate *m_refused = nullptr;
    std::string m_refusedHost;
    std::string m_refusedUri;
    GTlsCertificate *m_accepted = nullptr;
    std::string m_acceptedHost;
    int m_acceptedRetries = 0;
};

} // namespace trelvane
