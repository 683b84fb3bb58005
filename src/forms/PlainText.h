// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glibmm/ustring.h>

#include <string>

namespace trelvane {

// Text from outside the program (files, the registry, pages) on its way into GTK, which takes
// only UTF-8 and refuses anything else.
class PlainText {
public:
    // The text itself when it is UTF-8; otherwise what can be shown of it, each invalid
    // sequence replaced by U+FFFD.
    static Glib::ustring validUtf8(const std::string &text);
    // Valid UTF-8 with a zero-width space after every 64 characters of a word, so that a label
    // that wraps at words can wrap it: Pango breaks a word wider than its line a character at a
    // time, in time that grows with the square of the word's length.
    static std::string wrappable(const std::string &utf8);
};

} // namespace trelvane
