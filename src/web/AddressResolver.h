// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// Turns what the user typed into the address box into the address to load: a host name alone
// loads over http, a local path loads as a file, an address with a known scheme passes, and
// any other text is a search. Texts are UTF-8.
class AddressResolver {
public:
    static inline const std::string SearchPage = "https://duckduckgo.com/";

    // The address to load; empty when there is nothing to load (blank text, or a script
    // address, which is never run from the address box).
    static std::string resolve(const std::string &typed);
    // The search page's address that searches for the text.
    static std::string searchFor(const std::string &query);
};

} // namespace trelvane
