// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// An address as a person reads it: the percent-escapes of UTF-8 characters decoded
// ("citt%C3%A0" reads "città"). Only for showing: what is loaded is the address as stored.
// Escapes of ASCII ("%20", "%2F"), of bytes that are no UTF-8, and of characters that could
// be taken for something else (controls, spaces, invisible and direction marks, look-alikes of
// "/", "." and "?") stay as they are.
class ReadableAddress {
public:
    static std::string of(const std::string &address);
};

} // namespace trelvane
