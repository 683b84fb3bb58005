// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A row of a table of keys: the key, named as a person reads it (the case's name in the
// test's output), and what it should give.

#include <gdk/gdk.h>

#include <ostream>

namespace trelvane::test {

template <typename Call = const char *> struct KeyCase {
    const char *name;
    guint keyval;
    GdkModifierType state = GdkModifierType(0);
    // What the key gives, where the table says.
    Call call = {};
    // The command is a toolbar button's: the timer is on when the control is asked.
    bool toolbar = false;
};

template <typename Call> void PrintTo(const KeyCase<Call> &key, std::ostream *out)
{
    *out << key.name;
}

} // namespace trelvane::test
