// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/AccessKey.h"

#include <gtest/gtest.h>

using trelvane::AccessKey;

namespace {

// Runs a table of captions through both conversions of AccessKey: to a GTK mnemonic, where an
// underscore marks the key, and to the plain text the user sees.
struct Case {
    const char *caption;
    const char *mnemonic;
    const char *shown;
};

// Read from the left, "&&&x" is a literal ampersand and then a marked x, giving "&_x". A literal
// underscore is doubled so that GTK does not take it for a mark, and a final single ampersand
// stays.
const Case Cases[] = {
    {"&File && more_x", "_File & more__x", "File & more_x"},
    {"&&", "&", "&"},
    {"&x", "_x", "x"},
    {"_", "__", "_"},
    {"", "", ""},
    {"fine&", "fine&", "fine&"},
    {"&&&x", "&_x", "&x"},
    {"&Mostra i suggerimenti all'avvio", "_Mostra i suggerimenti all'avvio",
     "Mostra i suggerimenti all'avvio"},
    {"&System Info...", "_System Info...", "System Info..."},
    {"OK", "OK", "OK"},
    {"<b>&x</b>", "<b>_x</b>", "<b>x</b>"},
    {"&\xC3\xA8 qui", "_\xC3\xA8 qui", "\xC3\xA8 qui"},
};

class AccessKeyTest : public testing::TestWithParam<Case> {};

TEST_P(AccessKeyTest, MnemonicAndShownText)
{
    EXPECT_EQ(AccessKey::toMnemonic(GetParam().caption), GetParam().mnemonic);
    EXPECT_EQ(AccessKey::shownText(GetParam().caption), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Captions, AccessKeyTest, testing::ValuesIn(Cases));

} // namespace
