// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/AddressResolver.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>

using trelvane::AddressResolver;

namespace {

// Checks how typed text becomes an address: a table of strings goes through
// AddressResolver::resolve, and each result is compared with the one expected. The earlier rows
// are taken as addresses, the later ones as DuckDuckGo searches with the text percent-encoded, and
// the last, javascript: and blank input, as neither. A second test looks at the search page and
// searchFor alone.
struct Case {
    const char *typed;
    // Owns its text, because home returns a temporary that is gone before the loop reads the row.
    std::string expected;
};

std::string home(const char *rest)
{
    char *uri = g_filename_to_uri((std::string(g_get_home_dir()) + rest).c_str(), nullptr, nullptr);
    std::string result = uri;
    g_free(uri);
    return result;
}

} // namespace

TEST(AddressResolver, TurnsTypedTextIntoAnAddress)
{
    const Case cases[] = {
        {"example.org", "http://example.org"},
        {"it.wikipedia.org/wiki/Roma", "http://it.wikipedia.org/wiki/Roma"},
        {"localhost:8000", "http://localhost:8000"},
        {"localhost", "http://localhost"},
        {"127.0.0.1:8000/x", "http://127.0.0.1:8000/x"},
        {"127.0.0.1", "http://127.0.0.1"},
        {"[::1]:8000", "http://[::1]:8000"},
        {"[::1]:8000/a?b=1", "http://[::1]:8000/a?b=1"},
        {"intranet:8080/pagina", "http://intranet:8080/pagina"},
        {"caffè.example", "http://caffè.example"},
        {"  example.org  ", "http://example.org"},
        {"https://example.org/x?y=1", "https://example.org/x?y=1"},
        {"HTTP://EXAMPLE.ORG/", "HTTP://EXAMPLE.ORG/"},
        {"http://127.0.0.1:8000/a b", "http://127.0.0.1:8000/a b"},
        {"file:///etc/hosts", "file:///etc/hosts"},
        {"about:blank", "about:blank"},
        {"data:text/plain,ciao", "data:text/plain,ciao"},
        {"/tmp/x y.html", "file:///tmp/x%20y.html"},
        {"/tmp/../tmp/a.html", "file:///tmp/a.html"},
        {"~/x.html", home("/x.html")},
        {"ciao", "https://duckduckgo.com/?q=ciao"},
        {"ciao mondo", "https://duckduckgo.com/?q=ciao%20mondo"},
        {"3.5", "https://duckduckgo.com/?q=3.5"},
        {"1.2.3", "https://duckduckgo.com/?q=1.2.3"},
        {"a&b=c #d", "https://duckduckgo.com/?q=a%26b%3Dc%20%23d"},
        {"perché?", "https://duckduckgo.com/?q=perch%C3%A9%3F"},
        {"example.org/a b", "https://duckduckgo.com/?q=example.org%2Fa%20b"},
        {"localhost:99999", "https://duckduckgo.com/?q=localhost%3A99999"},
        {"mailto:a@example.org", "https://duckduckgo.com/?q=mailto%3Aa%40example.org"},
        {"riga\nseconda", "https://duckduckgo.com/?q=riga%0Aseconda"},
        {"java\nscript:alert(1)", "https://duckduckgo.com/?q=java%0Ascript%3Aalert%281%29"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"  javascript:void(0)", ""},
        {"", ""},
        {"   ", ""},
        {"\t\n", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddressResolver::resolve(c.typed), c.expected) << "typed: \"" << c.typed << '"';
}

TEST(AddressResolver, SearchPageIsDuckDuckGo)
{
    EXPECT_EQ(AddressResolver::SearchPage, "https://duckduckgo.com/");
    EXPECT_EQ(AddressResolver::searchFor("x y"), "https://duckduckgo.com/?q=x%20y");
}
