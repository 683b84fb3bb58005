// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CertificateQuestion.h"

#include "WebEngine.h"

#include <gtkmm/messagedialog.h>

#include <utility>

namespace trelvane {

namespace {

// Keeps two certificates, the one refused last and the one accepted last, each with its host, and
// moves the first into the second when the user agrees. refused() fills the first, ask() puts the
// question, and only an OK answer reaches accept(), which tells the engine's context and empties
// the refused slot. acceptedJustNow() compares a later refusal with the accepted one. Each slot
// owns a reference of its own, which this function takes and drops.
void setCertificate(GTlsCertificate *&slot, GTlsCertificate *certificate)
{
    // Taken before the old reference is dropped, so that setting a slot to the certificate it
    // already holds cannot free it in between.
    if (certificate)
        g_object_ref(certificate);
    if (slot)
        g_object_unref(slot);
    slot = certificate;
}

} // namespace

CertificateQuestion::CertificateQuestion(WebEngine &engine, FailureReporter &reporter,
                                         std::function<Gtk::Window *()> owner)
    : m_engine(engine)
    , m_dialog(reporter, std::move(owner))
{
}

CertificateQuestion::~CertificateQuestion()
{
    // The answer callback captures this, so the question is withdrawn while the members it reads
    // still exist.
    m_dialog.withdraw();
    setCertificate(m_refused, nullptr);
    setCertificate(m_accepted, nullptr);
}

void CertificateQuestion::refused(GTlsCertificate *certificate, const std::string &host,
                                  const std::string &uri)
{
    setCertificate(m_refused, certificate);
    m_refusedHost = host;
    m_refusedUri = uri;
}

void CertificateQuestion::withdraw()
{
    m_dialog.withdraw();
}

bool CertificateQuestion::acceptedJustNow(GTlsCertificate *certificate, const std::string &host)
{
    // Each acceptance allows three retries: the count goes 0, 1, 2, 3 and the fourth call returns
    // false, which keeps a load that goes on failing from being repeated forever.
    if (!m_accepted || m_acceptedHost != host ||
        !g_tls_certificate_is_same(m_accepted, certificate) || m_acceptedRetries >= 3)
        return false;
    ++m_acceptedRetries;
    return true;
}

void CertificateQuestion::ask(std::function<void(const std::string &uri)> accepted)
{
    if (!m_refused)
        return;
    auto question =
        std::make_unique<Gtk::MessageDialog>("Accettare il certificato di «" + m_refusedHost + "»?",
                                             false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
    question->set_name("certificateQuestion");
    question->set_title(m_refusedHost);
    question->set_secondary_text(
        "Il certificato non è stato verificato: chi lo presenta potrebbe non essere il sito che "
        "si vuole raggiungere. Se si procede, questo certificato verrà accettato per «" +
        m_refusedHost + "» fino alla chiusura di Trelvane.");
    question->add_button("_Annulla", Gtk::RESPONSE_CANCEL);
    question->add_button("_Procedi", Gtk::RESPONSE_OK);
    question->set_default_response(Gtk::RESPONSE_CANCEL);
    m_dialog.ask(std::move(question), Gtk::RESPONSE_CANCEL,
                 [this, accepted = std::move(accepted)](int response) {
                     if (response != Gtk::RESPONSE_OK || !m_refused)
                         return;
                     // Copied first, because accept() clears m_refusedUri and the callback would
                     // get an empty address.
                     const std::string uri = m_refusedUri;
                     accept();
                     accepted(uri);
                 });
}

void CertificateQuestion::accept()
{
    webkit_web_context_allow_tls_certificate_for_host(m_engine.context(), m_refused,
                                                      m_refusedHost.c_str());
    setCertificate(m_accepted, m_refused);
    m_acceptedHost = m_refusedHost;
    m_acceptedRetries = 0;
    setCertificate(m_refused, nullptr);
    m_refusedHost.clear();
    m_refusedUri.clear();
}

} // namespace trelvane
