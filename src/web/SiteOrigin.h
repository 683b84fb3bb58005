// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// How the questions a page puts to the user name its site, and which site an answer is kept
// for. The names are plain text to show as such, never markup, in the form in which outside text
// is shown (DisplayText).
class SiteOrigin {
public:
    // The host ("127.0.0.1", "example.org"), or the address itself when it has none.
    static std::string name(const std::string &uri);
    // The host, or for a local file its file name, or the address.
    static std::string title(const std::string &uri);
    // Scheme, host and port ("http://127.0.0.1:8080"), the default port made explicit; an
    // address without a host is its own origin, without query or fragment.
    static std::string key(const std::string &uri);
    // At most maxChars characters of the text on one line, cut with an ellipsis.
    static std::string shortened(const std::string &text, long maxChars = 80);
};

} // namespace trelvane
