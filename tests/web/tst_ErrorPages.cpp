// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/ErrorPages.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

using trelvane::ErrorPages;
using Problem = trelvane::ErrorPages::LoadProblem;

namespace {

// Checks the HTML that ErrorPages builds for failed loads, refused certificates and crashed pages,
// by searching the returned strings for exact pieces of markup and Italian text. Some tests look
// at the wording, reasons and links of one kind of page; others run everyPage, which builds pages
// of the three kinds, to hold them to the same rules on content policy, encoding and escaping. The
// helpers classify, escaped and hostOf are also tested alone, with tables of input and expected
// result. The pages are not loaded into an engine here.
const std::string Csp = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                        "'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action "
                        "'none'\">";

// Outside text that would run script or break out of an attribute if it were not escaped.
const std::string HostileHost = "\"><img src=x onerror=alert(1)>";
// The alerts carry different numbers, 1 in the host, 2 here and 3 in the action of the escaping
// test, so that text found unescaped in a page can be traced to the argument it came from.
const std::string HostileUri =
    "http://127.0.0.1:8080/<script>alert('x')</script>?a=\"><img src=x onerror=alert(2)>";

// Callers look for the address and for a link with the action in each page returned, so a page
// without a button, such as the one for a blocked port, does not belong here. The host reaches
// only the certificate page; the others are given the address alone.
std::vector<std::string> everyPage(const std::string &uri, const std::string &host,
                                   const std::string &action)
{
    return {
        ErrorPages::loadFailed(uri, Problem::Refused, action),
        ErrorPages::loadFailed(uri, Problem::NameNotFound, action),
        ErrorPages::loadFailed(uri, Problem::Other, action),
        ErrorPages::tlsFailed(
            uri, host, G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY, action),
        ErrorPages::crashed(uri, false, action),
        ErrorPages::crashed(uri, true, action),
    };
}

// Compares bytes: case counts, and accented letters match only if they are encoded the same way on
// both sides.
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ErrorPages, TellsWhyThePageDidNotLoad)
{
    struct Case {
        const char *uri;
        Problem problem;
        const char *sentence;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a.html", Problem::Refused,
         "Il server «127.0.0.1» ha rifiutato la connessione."},
        {"http://nonexiste.example/pagina", Problem::NameNotFound,
         "Non è stato trovato il server «nonexiste.example»."},
        {"https://user@caffè.example:8443/x?y#z", Problem::NameNotFound,
         "Non è stato trovato il server «caffè.example»."},
        {"http://127.0.0.1:8080/a.html", Problem::TimedOut, "Il server non ha risposto in tempo."},
        {"http://127.0.0.1:8080/a.html", Problem::NoConnection, "Nessuna connessione alla rete."},
        {"http://127.0.0.1:8080/a.html", Problem::Other, "La pagina non può essere caricata."},
        {"http://127.0.0.1:25/a.html", Problem::BlockedPort,
         "Per sicurezza gli indirizzi su questa porta non vengono aperti: è riservata ad altri "
         "servizi."},
        {"file:///tmp/a.html", Problem::Refused, "Il server ha rifiutato la connessione."},
    };
    for (const Case &c : cases) {
        const std::string html = ErrorPages::loadFailed(c.uri, c.problem, "trelvane:riprova");
        EXPECT_TRUE(contains(html, c.sentence)) << c.uri << "\n" << html;
        EXPECT_TRUE(contains(html, "<title>Impossibile aprire la pagina</title>")) << c.uri;
        EXPECT_TRUE(contains(html, "<h1>Impossibile aprire la pagina</h1>")) << c.uri;
        // The addresses in the table hold no character that gets escaped, so they can be searched
        // for as they stand.
        EXPECT_TRUE(contains(html, std::string("<p class=\"address\">") + c.uri + "</p>")) << c.uri;
        // No second try opens a blocked port.
        EXPECT_EQ(contains(html, "<a class=\"button\" href=\"trelvane:riprova\">Riprova</a>"),
                  c.problem != Problem::BlockedPort)
            << c.uri;
    }
}

TEST(ErrorPages, ClassifiesTheEngineErrors)
{
    struct Case {
        GQuark domain;
        int code;
        Problem expected;
    };
    // Different errors that mean the same to the user share a problem: a name that is not found
    // can come from GIO or from the resolver, and an unreachable network and an unreachable host
    // both count as no connection. Errors without a sentence of their own, such as a closed
    // connection, must fall to Other.
    const Case cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, Problem::Refused},
        {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, Problem::NameNotFound},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, Problem::NameNotFound},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, Problem::NameNotFound},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_INTERNAL, Problem::Other},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, Problem::TimedOut},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, Problem::NoConnection},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, Problem::NoConnection},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, Problem::Other},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, Problem::Other},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, Problem::Other},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, Problem::Other},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, Problem::Other},
        // Codes are only compared within their own domain.
        {WEBKIT_POLICY_ERROR, G_IO_ERROR_CONNECTION_REFUSED, Problem::Other},
    };
    for (const Case &c : cases) {
        // The message is the same in each row, so the answer can depend only on domain and code.
        GError *error = g_error_new_literal(c.domain, c.code, "x");
        // EXPECT carries on after a mismatch, so the error is freed either way.
        EXPECT_EQ(ErrorPages::classify(error), c.expected)
            << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
    // With no error to look at, classify must still answer rather than read through the null
    // pointer.
    EXPECT_EQ(ErrorPages::classify(nullptr), Problem::Other);
}

TEST(ErrorPages, NamesEveryReasonTheCertificateWasRefused)
{
    struct Case {
        // A plain number, so that a row can also hold a bit that none of the named reasons uses,
        // such as 0x100.
        unsigned flags;
        std::vector<std::string> reasons;
    };
    // Each bit brings its own line, and combined bits bring several: 0x9 is 0x1 | 0x8, so both the
    // unknown authority and the expiry must be listed. With 0x0 or 0x100 no particular reason
    // applies, and the general sentence stands in so that the list still says something.
    const Case cases[] = {
        {0x1, {"<li>il certificato è stato emesso da un'autorità sconosciuta</li>"}},
        {0x2, {"<li>il certificato non è valido per «example.org»</li>"}},
        {0x4, {"<li>il certificato non è ancora valido</li>"}},
        {0x8, {"<li>il certificato è scaduto</li>"}},
        {0x10, {"<li>il certificato è stato revocato</li>"}},
        {0x20, {"<li>il certificato usa un algoritmo non sicuro</li>"}},
        {0x40, {"<li>il certificato non è valido</li>"}},
        {0x3,
         {"<li>il certificato è stato emesso da un'autorità sconosciuta</li>",
          "<li>il certificato non è valido per «example.org»</li>"}},
        {0x9,
         {"<li>il certificato è stato emesso da un'autorità sconosciuta</li>",
          "<li>il certificato è scaduto</li>"}},
        {0x0, {"<li>il certificato non è valido</li>"}},
        {0x100, {"<li>il certificato non è valido</li>"}},
    };
    for (const Case &c : cases) {
        const std::string html = ErrorPages::tlsFailed("https://example.org/conto", "example.org",
                                                       c.flags, "trelvane:procedi");
        for (const std::string &reason : c.reasons)
            EXPECT_TRUE(contains(html, reason)) << c.flags << ": " << reason << "\n" << html;
        EXPECT_TRUE(contains(html, "<title>Connessione non sicura</title>")) << c.flags;
        EXPECT_TRUE(contains(html, "Non è possibile verificare l'identità di «example.org»:"));
        EXPECT_TRUE(contains(html, "Qualcuno potrebbe cercare di intercettare la connessione"));
        EXPECT_TRUE(contains(html, "<p class=\"address\">https://example.org/conto</p>"));
        EXPECT_TRUE(contains(html, "<a class=\"button\" href=\"trelvane:procedi\">Procedi "
                                   "comunque verso «example.org»</a>"))
            << c.flags;
    }
    // The table shows only that the right reasons are present. This page, with 0x8 alone, shows
    // that the reasons of other bits stay out.
    const std::string only =
        ErrorPages::tlsFailed("https://example.org/", "example.org", 0x8, "trelvane:procedi");
    EXPECT_FALSE(contains(only, "autorità sconosciuta"));
    EXPECT_FALSE(contains(only, "non è valido per"));
}

TEST(ErrorPages, TakesTheHostFromTheAddressWhenNoneIsGiven)
{
    const std::string html = ErrorPages::tlsFailed("https://127.0.0.1:8443/x", "", 0x2, "a:b");
    EXPECT_TRUE(contains(html, "<li>il certificato non è valido per «127.0.0.1»</li>")) << html;
    EXPECT_TRUE(contains(html, ">Procedi comunque verso «127.0.0.1»</a>")) << html;
}

TEST(ErrorPages, SaysThatThePageStopped)
{
    // The second argument picks the sentence: false for a process that ended unexpectedly, true,
    // as below, for one closed because it used too much memory.
    const std::string killed =
        ErrorPages::crashed("http://127.0.0.1:8080/a.html", false, "trelvane:ricarica");
    EXPECT_TRUE(contains(killed, "<title>La pagina si è bloccata</title>"));
    EXPECT_TRUE(
        contains(killed, "Il processo che mostrava la pagina è terminato inaspettatamente."));
    EXPECT_TRUE(contains(killed, "<p class=\"address\">http://127.0.0.1:8080/a.html</p>"));
    EXPECT_TRUE(contains(killed, "<a class=\"button\" href=\"trelvane:ricarica\">Ricarica</a>"));

    const std::string memory =
        ErrorPages::crashed("http://127.0.0.1:8080/a.html", true, "trelvane:ricarica");
    EXPECT_TRUE(contains(memory, "Il processo che mostrava la pagina ha usato troppa memoria ed è "
                                 "stato chiuso."));

    // Without an address there is nothing to reload: the title stays, but the address line and the
    // button must go, and the action must not be left anywhere in the page.
    const std::string nowhere = ErrorPages::crashed("", false, "trelvane:ricarica");
    EXPECT_TRUE(contains(nowhere, "<title>La pagina si è bloccata</title>"));
    EXPECT_FALSE(contains(nowhere, "class=\"button\""));
    EXPECT_FALSE(contains(nowhere, "class=\"address\""));
    EXPECT_FALSE(contains(nowhere, "trelvane:ricarica"));
}

TEST(ErrorPages, EveryPageIsItalianUtf8WithNoScriptAndNothingFetched)
{
    for (const std::string &html :
         everyPage("http://127.0.0.1:8080/a.html", "127.0.0.1", "trelvane:azione")) {
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the page begins with this text. The encoding is thus declared before anything
        // that could hold an accented letter.
        EXPECT_EQ(html.rfind(
                      "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n", 0),
                  0u)
            << html;
        EXPECT_TRUE(contains(html, Csp)) << html;
        // A policy given in a meta element governs only what comes after it, so it has to precede
        // the style sheet. Its 'unsafe-inline' for styles is what lets that sheet apply at all.
        EXPECT_LT(html.find(Csp), html.find("<style>"));
        // The tag is left open in the search, so that one with attributes is found too.
        EXPECT_FALSE(contains(html, "<script")) << html;
        EXPECT_FALSE(contains(html, "<link")) << html;
        // The policy's own default-src and style-src are followed by a space, not an equals sign,
        // and so do not set this off.
        EXPECT_FALSE(contains(html, "src=")) << html;
        EXPECT_FALSE(contains(html, "url(")) << html;
        EXPECT_TRUE(contains(html, "font: 15px/1.5 system-ui, sans-serif;")) << html;
        EXPECT_TRUE(contains(html, "</main>\n</body>\n</html>\n")) << html;
    }
}

TEST(ErrorPages, EscapesOutsideTextInTextAndInAttributes)
{
    // The quote comes first: left as it is, it would end the href attribute, and the script
    // element after it would become part of the page.
    const std::string action = "trelvane:riprova?uri=\"><script>alert(3)</script>";
    for (const std::string &html : everyPage(HostileUri, HostileHost, action)) {
        // Only the opening of a tag is looked for. Words such as onerror= and src=x remain in the
        // page after escaping, as part of the visible address, so searching for them would fail on
        // a correct page.
        EXPECT_FALSE(contains(html, "<script")) << html;
        EXPECT_FALSE(contains(html, "<img")) << html;
        // The address must be kept whole and not stripped: < turns into &lt;, the single quote
        // into &#39; and the double quote into &quot;, so the reader still sees what was asked
        // for.
        EXPECT_TRUE(contains(html, "http://127.0.0.1:8080/&lt;script&gt;alert(&#39;x&#39;)&lt;/"
                                   "script&gt;?a=&quot;&gt;&lt;img src=x onerror=alert(2)&gt;"))
            << html;
        EXPECT_TRUE(contains(html, "<a class=\"button\" href=\"trelvane:riprova?uri=&quot;&gt;&lt;"
                                   "script&gt;alert(3)&lt;/script&gt;\">"))
            << html;
    }
    // The loop above does not look for the host's own text, so the certificate page is built once
    // more to find it, escaped, between the quotation marks.
    const std::string tls = ErrorPages::tlsFailed(HostileUri, HostileHost, 0x2, "a:b");
    EXPECT_TRUE(contains(tls, "«&quot;&gt;&lt;img src=x onerror=alert(1)&gt;»")) << tls;

    // A host taken from the address is escaped as well.
    const std::string refused =
        ErrorPages::loadFailed("http://a&b\"<i>:80/", Problem::Refused, "trelvane:riprova");
    EXPECT_TRUE(
        contains(refused, "Il server «a&amp;b&quot;&lt;i&gt;» ha rifiutato la connessione."))
        << refused;
    EXPECT_FALSE(contains(refused, "<i>"));
}

TEST(ErrorPages, EscapingKeepsUtf8AndReplacesWhatIsNot)
{
    struct Case {
        // A std::string because one row holds a zero byte, which would end a C string; that row
        // gives its length, 3, for the same reason.
        std::string text;
        std::string expected;
    };
    // One replacement character, EF BF BD, is expected for each byte outside a valid sequence, not
    // one for the whole run: C0 AF gives two and F4 90 80 80 gives four, while the valid F0 9F 98
    // 80 passes unchanged. Some literals are split before the b because a hex escape takes in all
    // the hex digits that follow, and b is one.
    const Case cases[] = {
        {"caffè «x» €", "caffè «x» €"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
        {"a\xff"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), "a\xEF\xBF\xBD"
                                 "b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorPages::escaped(c.text), c.expected) << c.text;
}

TEST(ErrorPages, FindsTheHostOfAnAddress)
{
    struct Case {
        const char *uri;
        const char *host;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a.html", "127.0.0.1"},
        {"https://example.org", "example.org"},
        {"https://user:pw@example.org:8443?q=1", "example.org"},
        {"http://[::1]:8000/x", "::1"},
        {"http://example.org#frammento", "example.org"},
        {"file:///tmp/a.html", ""},
        {"about:blank", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorPages::hostOf(c.uri), c.host) << c.uri;
}
