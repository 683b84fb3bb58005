// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddressResolver.h"

#include "GText.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace trelvane {

namespace {

// Turns typed text into an address by trying one reading after another: local path, known scheme,
// host name, and a web search for what is left. resolve runs these tests and the first that fits
// decides, so their order is part of the result. The tests look at the text alone: a host is
// recognised by its shape, whether or not it exists. Blanks are the six ASCII ones, both for
// trimming the ends and for telling a phrase from a host.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string &text)
{
    // For text of three blanks begin stops at 3 and end at 0, so the comparison below is what
    // keeps a reversed range out of the string constructor.
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return begin < end ? std::string(begin, end) : std::string();
}

bool hasBlank(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), isBlank);
}

std::string schemeOf(const std::string &text)
{
    // g_uri_peek_scheme lower-cases, and sees "localhost" in "localhost:8000".
    const char *scheme = g_uri_peek_scheme(text.c_str());
    // GLib gives null when there is no scheme, and a std::string cannot be made from null.
    return scheme ? scheme : "";
}

bool isAsciiDigits(std::string_view text)
{
    // The test for empty text is needed because all_of is true of an empty range; "host:" would
    // otherwise have a valid port.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return g_ascii_isdigit(c); });
}

bool isValidPort(std::string_view port)
{
    // The order matters: stoul throws on text without digits, and five digits at most keep it from
    // overflowing. "65535" passes, "65536" does not, and "000080" is refused for its length.
    return isAsciiDigits(port) && port.size() <= 5 && std::stoul(std::string(port)) <= 65535;
}

// A dotted name: labels of letters, digits, '-' or non-ASCII (international names), and a
// last label that is not a number, so that "3.5" stays a search.
bool isDottedName(std::string_view host)
{
    if (host.find('.') == std::string_view::npos)
        return false;
    std::string_view label;
    // The bound includes host.size() so that a final dot is seen: "a." takes "a" at 0, then an
    // empty label at 2, and is refused. "a.bc" takes labels at 0 and 2, and ends as begin reaches
    // 5.
    for (std::size_t begin = 0; begin <= host.size(); begin += label.size() + 1) {
        label = host.substr(begin, host.find('.', begin) - begin);
        if (label.empty())
            return false;
        for (const char c : label) {
            if (!(g_ascii_isalnum(c) || c == '-' || static_cast<unsigned char>(c) >= 0x80))
                return false;
        }
    }
    return !isAsciiDigits(label);
}

// "host", "host:port", "host/path", "[::1]:8000/x": what a user types for a web address.
bool looksLikeHostAddress(const std::string &text)
{
    if (hasBlank(text))
        return false;
    std::string_view rest = text;
    std::string_view host;
    // Needs text that is not empty, which resolve has made sure of.
    if (rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string literal(rest.substr(1, close - 1));
        if (!g_hostname_is_ip_address(literal.c_str()) || literal.find(':') == std::string::npos)
            return false;
        host = rest.substr(0, close + 1);
        rest = rest.substr(close + 1);
    } else {
        const std::size_t end = rest.find_first_of(":/?#");
        host = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    if (host.empty())
        return false;
    bool hasPort = false;
    if (!rest.empty() && rest.front() == ':') {
        const std::size_t end = rest.find_first_of("/?#");
        // The port starts after the colon, so its length is one less than end: in ":8000/x" end is
        // 5 and four characters are taken.
        if (!isValidPort(rest.substr(1, end == std::string_view::npos ? end : end - 1)))
            return false;
        hasPort = true;
    }
    if (host.front() == '[')
        return true;
    const std::string name(host);
    if (g_ascii_strcasecmp(name.c_str(), "localhost") == 0)
        return true;
    if (g_hostname_is_ip_address(name.c_str()))
        return true;
    if (isDottedName(host))
        return true;
    // A single word with a port ("intranet:8080") is a host too.
    return hasPort && std::all_of(host.begin(), host.end(),
                                  [](char c) { return g_ascii_isalnum(c) || c == '-'; });
}

constexpr std::array<std::string_view, 5> PassingSchemes = {"http", "https", "file", "about",
                                                            "data"};

} // namespace

std::string AddressResolver::searchFor(const std::string &query)
{
    // Escapes reserved and non-ASCII characters too, so that the text stays one parameter: "a b&c"
    // becomes "a%20b%26c".
    const GText escaped(g_uri_escape_string(query.c_str(), nullptr, FALSE));
    return SearchPage + "?q=" + escaped.get();
}

std::string AddressResolver::resolve(const std::string &typed)
{
    const std::string text = trimmed(typed);
    if (text.empty())
        return {};

    if (text.front() == '/' || text == "~" || text.rfind("~/", 0) == 0) {
        std::string path = text;
        if (path.front() == '~')
            path = std::string(g_get_home_dir()) + path.substr(1);
        // g_filename_to_uri needs an absolute path; this also resolves "." and "..", so
        // "/tmp/../etc" becomes "/etc".
        const GText canonical(g_canonicalize_filename(path.c_str(), nullptr));
        const GText uri(g_filename_to_uri(canonical.get(), nullptr, nullptr));
        return uri ? uri.get() : std::string();
    }

    const std::string scheme = schemeOf(text);
    if (scheme == "javascript")
        return {};
    if (std::find(PassingSchemes.begin(), PassingSchemes.end(), scheme) != PassingSchemes.end())
        return text;

    if (looksLikeHostAddress(text))
        return "http://" + text;
    return searchFor(text);
}

} // namespace trelvane
