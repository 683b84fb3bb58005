// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorPages.h"

#include <gio/gio.h>

#include <string_view>
#include <vector>

namespace trelvane {

namespace {

// No script, nothing fetched: only the inline style applies.
constexpr std::string_view Head = R"(<!DOCTYPE html>
<html lang="it">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'">
<meta name="color-scheme" content="light">
<meta name="viewport" content="width=device-width, initial-scale=1">
)";

// The body class that page() writes from Content::kind selects the .unsafe rules here, which turn
// the button from blue to plain with red text. The block also closes the head, so whatever belongs
// there, such as the title, has to be written before it.
constexpr std::string_view Style = R"(<style>
html { color-scheme: light; }
body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
  background: #f6f5f4; color: #2e3436; font: 15px/1.5 system-ui, sans-serif; }
.box { box-sizing: border-box; max-width: 38em; margin: 2em; padding: 2em 2.5em;
  background: #fff; border: 1px solid #deddda; border-radius: 12px;
  box-shadow: 0 2px 10px rgba(0, 0, 0, 0.08); }
h1 { margin: 0 0 0.6em; font-size: 1.5em; font-weight: 600; line-height: 1.25; }
p, ul { margin: 0.6em 0; }
.hint { color: #5e5c64; }
.address { margin-top: 1.2em; padding: 0.4em 0.6em; background: #f6f5f4; border-radius: 6px;
  font-family: monospace; font-size: 0.9em; color: #5e5c64; overflow-wrap: anywhere; }
.warning { color: #a51d2d; }
.actions { margin: 1.6em 0 0; text-align: right; }
.button { display: inline-block; padding: 0.5em 1.3em; border: 1px solid #1c71d8;
  border-radius: 6px; background: #3584e4; color: #fff; font-weight: 600;
  text-decoration: none; }
.button:hover { background: #1c71d8; }
.button:focus-visible { outline: 2px solid #99c1f1; outline-offset: 2px; }
.unsafe .button { background: #fff; color: #a51d2d; border-color: #c01c28; font-weight: normal; }
.unsafe .button:hover { background: #fbe9eb; }
</style>
</head>
)";

// What a page is made of, before page() lays it out. The fields marked as HTML, and also kind and
// title, go in unchanged, so outside text must pass through quoted() or escaped() before it is put
// there. uri and action are plain text that page() escapes itself; escaping them earlier would
// show "&amp;amp;" for an ampersand.
struct Content {
    std::string kind;
    std::string title;
    std::vector<std::string> paragraphs; // already HTML
    std::vector<std::string> reasons;    // already HTML, as a list after the paragraphs
    std::string warning;                 // already HTML
    std::string uri;
    std::string buttonLabel; // already HTML
    std::string action;
};

// The result is HTML and must not be escaped again: a&b becomes «a&amp;b».
std::string quoted(const std::string &text)
{
    return "«" + ErrorPages::escaped(text) + "»";
}

// Joins the fixed head, the style and the body in document order. An empty list, warning, uri or
// button label leaves out its whole element, so the builders drop a part by not setting it.
std::string page(const Content &content)
{
    std::string html(Head);
    html += "<title>" + content.title + "</title>\n";
    html += Style;
    html += "<body class=\"" + content.kind + "\">\n<main class=\"box\">\n";
    html += "<h1>" + content.title + "</h1>\n";
    for (const std::string &paragraph : content.paragraphs)
        html += "<p>" + paragraph + "</p>\n";
    if (!content.reasons.empty()) {
        html += "<ul class=\"reasons\">\n";
        for (const std::string &reason : content.reasons)
            html += "<li>" + reason + "</li>\n";
        html += "</ul>\n";
    }
    if (!content.warning.empty())
        html += "<p class=\"warning\">" + content.warning + "</p>\n";
    if (!content.uri.empty())
        html += "<p class=\"address\">" + ErrorPages::escaped(content.uri) + "</p>\n";
    if (!content.buttonLabel.empty()) {
        // The action stands in a quoted attribute, so escaping its quotes keeps it from ending the
        // href early. The label is already HTML and goes in as it is.
        html += "<p class=\"actions\"><a class=\"button\" href=\"" +
                ErrorPages::escaped(content.action) + "\">" + content.buttonLabel + "</a></p>\n";
    }
    html += "</main>\n</body>\n</html>\n";
    return html;
}

// The length of the UTF-8 sequence at the start of text, or 0 when it is not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t sequenceLength(std::string_view text)
{
    // char may be signed, and a byte such as 0xC3 would then be negative and fail every range test
    // below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so text must not be empty; the loop in escaped() sees to
    // that.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // The range allowed for the second byte. Some lead bytes narrow it below, while later bytes
    // always have the full 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which have a
    // one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong U+0000, so after E0 the second byte starts at A0. ED A0 80
        // would be the surrogate U+D800, so after ED it stops at 9F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte under 90 would encode a value below U+10000, which fits in three
        // bytes. After F4 one above 8F goes too far: F4 90 80 80 would be U+110000.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A stray continuation byte (0x80 to 0xBF), 0xC0, 0xC1 or anything from 0xF5 up cannot
        // start a sequence.
        return 0;
    }
    // The size is tested first, so a sequence cut off at the end of the text is refused without
    // reading past it.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

// Never returns BlockedPort: a caller that wants that page has to choose it itself. A null error,
// an unknown domain or an unlisted code gives Other, so there is always a page to show.
ErrorPages::LoadProblem ErrorPages::classify(const GError *error)
{
    if (!error)
        return LoadProblem::Other;
    // Error codes are plain numbers that mean something only within their domain, so the domain is
    // compared before the code.
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
            return LoadProblem::Refused;
        case G_IO_ERROR_HOST_NOT_FOUND:
            return LoadProblem::NameNotFound;
        case G_IO_ERROR_TIMED_OUT:
            return LoadProblem::TimedOut;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return LoadProblem::NoConnection;
        default:
            return LoadProblem::Other;
        }
    }
    // A temporary resolver failure is told like an unknown name, since in both cases no address
    // was found for the host.
    if (error->domain == G_RESOLVER_ERROR && (error->code == G_RESOLVER_ERROR_NOT_FOUND ||
                                              error->code == G_RESOLVER_ERROR_TEMPORARY_FAILURE))
        return LoadProblem::NameNotFound;
    return LoadProblem::Other;
}

std::string ErrorPages::loadFailed(const std::string &uri, LoadProblem problem,
                                   const std::string &retryAction)
{
    const std::string host = hostOf(uri);
    Content content;
    content.kind = "load-failed";
    content.title = "Impossibile aprire la pagina";
    switch (problem) {
    case LoadProblem::Refused:
        content.paragraphs.push_back(host.empty() ? "Il server ha rifiutato la connessione."
                                                  : "Il server " + quoted(host) +
                                                        " ha rifiutato la connessione.");
        content.paragraphs.push_back(
            "<span class=\"hint\">Il sito potrebbe essere temporaneamente non disponibile.</span>");
        break;
    case LoadProblem::NameNotFound:
        content.paragraphs.push_back(host.empty()
                                         ? "Non è stato trovato il server."
                                         : "Non è stato trovato il server " + quoted(host) + ".");
        content.paragraphs.push_back("<span class=\"hint\">Controllare che l'indirizzo sia scritto "
                                     "correttamente.</span>");
        break;
    case LoadProblem::TimedOut:
        content.paragraphs.push_back("Il server non ha risposto in tempo.");
        content.paragraphs.push_back("<span class=\"hint\">Il sito potrebbe essere sovraccarico: "
                                     "riprovare tra poco.</span>");
        break;
    case LoadProblem::NoConnection:
        content.paragraphs.push_back("Nessuna connessione alla rete.");
        content.paragraphs.push_back(
            "<span class=\"hint\">Controllare la connessione alla rete e riprovare.</span>");
        break;
    case LoadProblem::BlockedPort:
        content.paragraphs.push_back(
            "Per sicurezza gli indirizzi su questa porta non vengono aperti: è riservata ad altri "
            "servizi.");
        break;
    case LoadProblem::Other:
        content.paragraphs.push_back("La pagina non può essere caricata.");
        break;
    }
    content.uri = uri;
    // Without a label page() writes no button, and retryAction goes unused.
    if (problem != LoadProblem::BlockedPort) {
        content.buttonLabel = "Riprova";
        content.action = retryAction;
    }
    return page(content);
}

// The host given by the caller comes before the one read from uri, and the same name is used in
// the first sentence, the identity reason and the button. If both are empty, each of the three has
// a wording without a name.
std::string ErrorPages::tlsFailed(const std::string &uri, const std::string &host,
                                  unsigned tlsErrors, const std::string &proceedAction)
{
    const std::string site = host.empty() ? hostOf(uri) : host;
    Content content;
    content.kind = "unsafe";
    content.title = "Connessione non sicura";
    content.paragraphs.push_back(site.empty() ? "Non è possibile verificare l'identità del sito:"
                                              : "Non è possibile verificare l'identità di " +
                                                    quoted(site) + ":");
    struct Reason {
        unsigned flag;
        std::string text;
    };
    // The order here is the order on the page. tlsErrors is a set of bits, so several can apply:
    // with EXPIRED and BAD_IDENTITY both set, the list shows the wrong identity first and then the
    // expiry.
    const Reason reasons[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, "il certificato è stato emesso da un'autorità sconosciuta"},
        {G_TLS_CERTIFICATE_BAD_IDENTITY,
         site.empty() ? std::string("il certificato non è valido per questo sito")
                      : "il certificato non è valido per " + quoted(site)},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, "il certificato non è ancora valido"},
        {G_TLS_CERTIFICATE_EXPIRED, "il certificato è scaduto"},
        {G_TLS_CERTIFICATE_REVOKED, "il certificato è stato revocato"},
        {G_TLS_CERTIFICATE_INSECURE, "il certificato usa un algoritmo non sicuro"},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, "il certificato non è valido"},
    };
    unsigned known = 0;
    for (const Reason &reason : reasons) {
        // Collected for every entry, set in tlsErrors or not, so that what remains outside known
        // is a flag this table has no text for.
        known |= reason.flag;
        if (tlsErrors & reason.flag)
            content.reasons.push_back(reason.text);
    }
    // A reason this list does not know, or none at all, still says that it is not valid.
    if ((tlsErrors & ~known) != 0 || tlsErrors == 0) {
        // The table has already added this same sentence when GENERIC_ERROR is set, and it would
        // otherwise appear twice. With tlsErrors at 0 nothing has been added yet, and this is the
        // only reason listed.
        if ((tlsErrors & G_TLS_CERTIFICATE_GENERIC_ERROR) == 0)
            content.reasons.push_back("il certificato non è valido");
    }
    content.warning = "Qualcuno potrebbe cercare di intercettare la connessione per leggere o "
                      "modificare ciò che viene inviato e ricevuto, per esempio password, "
                      "messaggi o numeri di carte di credito. Se non se ne conosce il motivo, "
                      "non proseguire.";
    content.uri = uri;
    content.buttonLabel =
        site.empty() ? std::string("Procedi comunque") : "Procedi comunque verso " + quoted(site);
    content.action = proceedAction;
    return page(content);
}

// exceededMemory changes only the sentence. An empty uri leaves out both the address and the
// button.
std::string ErrorPages::crashed(const std::string &uri, bool exceededMemory,
                                const std::string &reloadAction)
{
    Content content;
    content.kind = "crashed";
    content.title = "La pagina si è bloccata";
    content.paragraphs.push_back(
        exceededMemory
            ? "Il processo che mostrava la pagina ha usato troppa memoria ed è stato chiuso."
            : "Il processo che mostrava la pagina è terminato inaspettatamente.");
    if (!uri.empty()) {
        content.uri = uri;
        content.buttonLabel = "Ricarica";
        content.action = reloadAction;
    }
    return page(content);
}

// Built like crashed(), but with one fixed sentence that also tells the user that what was typed
// is lost.
std::string ErrorPages::stopped(const std::string &uri, const std::string &reloadAction)
{
    Content content;
    content.kind = "stopped";
    content.title = "La pagina è stata interrotta";
    content.paragraphs.push_back(
        "La pagina non rispondeva ed è stata interrotta: ciò che vi era stato scritto è andato "
        "perso.");
    if (!uri.empty()) {
        content.uri = uri;
        content.buttonLabel = "Ricarica";
        content.action = reloadAction;
    }
    return page(content);
}

// Walks the text one UTF-8 sequence at a time, so that the output is valid UTF-8 whatever bytes
// come in.
std::string ErrorPages::escaped(const std::string &text)
{
    std::string result;
    // A lower bound: each input byte yields at least one output byte, and entities or U+FFFD make
    // the result longer.
    result.reserve(text.size());
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t length = sequenceLength(rest);
        // Only one byte is dropped, and the scan resumes at the next. For C3 followed by "<" this
        // gives U+FFFD and then "&lt;", so a broken sequence cannot swallow a character that needs
        // escaping.
        if (length == 0) {
            result += "\uFFFD";
            rest.remove_prefix(1);
            continue;
        }
        // The characters with a meaning in HTML are all ASCII, so longer sequences are copied
        // unchanged.
        if (length > 1) {
            result += rest.substr(0, length);
            rest.remove_prefix(length);
            continue;
        }
        switch (rest.front()) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&#39;";
            break;
        // NUL is valid one-byte UTF-8 and so gets past the check above, but code reading the page
        // as a C string would stop there.
        case '\0':
            result += "\uFFFD";
            break;
        default:
            result += rest.front();
        }
        rest.remove_prefix(1);
    }
    return result;
}

std::string ErrorPages::hostOf(const std::string &uri)
{
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string::npos)
        return {};
    const std::size_t start = scheme + 3;
    const std::size_t end = uri.find_first_of("/?#", start);
    std::string authority = uri.substr(start, end == std::string::npos ? end : end - start);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    // Handled before the port, because the search for the last colon would cut an IPv6 address in
    // two. If the closing bracket is missing, everything after the opening one is returned.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        return close == std::string::npos ? authority.substr(1) : authority.substr(1, close - 1);
    }
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos)
        authority.erase(colon);
    return authority;
}

} // namespace trelvane
