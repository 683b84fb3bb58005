// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window's table of shortcuts, without a window: which key press gives which command.
#include "KeyCase.h"

#include "browser/BrowserKeys.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

using trelvane::BrowserCommand;
using trelvane::BrowserKeys;

namespace {

// Three lookups are checked by plain calls: key value and modifiers to command, command to toolbar
// key, and command to whether it is reserved. The first runs from a table of presses, each tried
// under four lock-key states; the other two use lists of commands written out by hand. Those lists
// do not grow with the enum, so a new command needs a table row and an entry in both list tests to
// be covered.
constexpr auto None = GdkModifierType(0);
constexpr auto Shift = GDK_SHIFT_MASK;
constexpr auto Ctrl = GDK_CONTROL_MASK;
constexpr auto Alt = GDK_MOD1_MASK;
constexpr auto CapsLock = GDK_LOCK_MASK;
// Num Lock sits on Mod2 in the usual X11 modifier mapping.
constexpr auto NumLock = GDK_MOD2_MASK;

// In C++ the built-in operator turns two C enum values into an integer, which does not convert
// back to GdkModifierType by itself, and the table rows need that type. Ctrl | Shift is 4 | 1,
// giving 5.
constexpr GdkModifierType operator|(GdkModifierType a, GdkModifierType b)
{
    return GdkModifierType(guint(a) | guint(b));
}

using KeyCase = trelvane::test::KeyCase<BrowserCommand>;

class ShortcutTable : public testing::TestWithParam<KeyCase> {};

// The case of a letter must not decide the command. Under Caps Lock the Ctrl+R row sends GDK_KEY_R
// with Ctrl and still expects Reload, while GDK_KEY_R with Ctrl and Shift expects
// ReloadBypassingCache: the Shift bit tells them apart.
TEST_P(ShortcutTable, GivesTheCommandWhateverTheLockKeys)
{
    const KeyCase &k = GetParam();
    // The added states are 0, 2, 16 and 18. Keys without case, such as F5, keep their key value
    // throughout.
    for (const GdkModifierType locks : {None, CapsLock, NumLock, CapsLock | NumLock}) {
        // Caps Lock makes GDK report a letter in upper case.
        const guint keyval = (locks & CapsLock) ? gdk_keyval_to_upper(k.keyval) : k.keyval;
        EXPECT_EQ(BrowserKeys::command(keyval, k.state | locks), k.call)
            << k.name << " with locks " << locks;
    }
}

// Keypad keys have their own rows because GDK gives them other key values than the main keys.
// Tests are named by row index, since gtest allows no "+" or space in a name; the readable name
// appears in the failure message. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTable,
    testing::Values(
        KeyCase{"Alt+Left", GDK_KEY_Left, Alt, BrowserCommand::Back},
        KeyCase{"Alt+keypad Left", GDK_KEY_KP_Left, Alt, BrowserCommand::Back},
        KeyCase{"Alt+Right", GDK_KEY_Right, Alt, BrowserCommand::Forward},
        KeyCase{"F5", GDK_KEY_F5, None, BrowserCommand::Reload},
        KeyCase{"Ctrl+R", GDK_KEY_r, Ctrl, BrowserCommand::Reload},
        KeyCase{"Ctrl+F5", GDK_KEY_F5, Ctrl, BrowserCommand::ReloadBypassingCache},
        KeyCase{"Ctrl+Shift+R", GDK_KEY_R, Ctrl | Shift, BrowserCommand::ReloadBypassingCache},
        KeyCase{"Esc", GDK_KEY_Escape, None, BrowserCommand::Stop},
        KeyCase{"Ctrl+L", GDK_KEY_l, Ctrl, BrowserCommand::FocusAddress},
        KeyCase{"Alt+D", GDK_KEY_d, Alt, BrowserCommand::FocusAddress},
        KeyCase{"F6", GDK_KEY_F6, None, BrowserCommand::FocusAddress},
        KeyCase{"Alt+Home", GDK_KEY_Home, Alt, BrowserCommand::Home},
        KeyCase{"Alt+keypad Home", GDK_KEY_KP_Home, Alt, BrowserCommand::Home},
        KeyCase{"Ctrl+F", GDK_KEY_f, Ctrl, BrowserCommand::Find},
        KeyCase{"F3", GDK_KEY_F3, None, BrowserCommand::FindNext},
        KeyCase{"Shift+F3", GDK_KEY_F3, Shift, BrowserCommand::FindPrevious},
        // "+" is Shift with "=" on some layouts and a key of its own on others.
        KeyCase{"Ctrl++ with Shift", GDK_KEY_plus, Ctrl | Shift, BrowserCommand::ZoomIn},
        KeyCase{"Ctrl++", GDK_KEY_plus, Ctrl, BrowserCommand::ZoomIn},
        KeyCase{"Ctrl+=", GDK_KEY_equal, Ctrl, BrowserCommand::ZoomIn},
        KeyCase{"Ctrl+keypad +", GDK_KEY_KP_Add, Ctrl, BrowserCommand::ZoomIn},
        KeyCase{"Ctrl+-", GDK_KEY_minus, Ctrl, BrowserCommand::ZoomOut},
        KeyCase{"Ctrl+keypad -", GDK_KEY_KP_Subtract, Ctrl, BrowserCommand::ZoomOut},
        KeyCase{"Ctrl+0", GDK_KEY_0, Ctrl, BrowserCommand::ZoomReset},
        KeyCase{"Ctrl+0 with Shift", GDK_KEY_0, Ctrl | Shift, BrowserCommand::ZoomReset},
        KeyCase{"Ctrl+keypad 0", GDK_KEY_KP_0, Ctrl, BrowserCommand::ZoomReset},
        KeyCase{"Ctrl+P", GDK_KEY_p, Ctrl, BrowserCommand::Print},
        KeyCase{"F11", GDK_KEY_F11, None, BrowserCommand::FullScreen},
        // Keys that type, edit or move are no shortcuts.
        KeyCase{"letter", GDK_KEY_r, None, BrowserCommand::None},
        KeyCase{"capital letter", GDK_KEY_R, Shift, BrowserCommand::None},
        KeyCase{"plus", GDK_KEY_plus, None, BrowserCommand::None},
        KeyCase{"zero", GDK_KEY_0, None, BrowserCommand::None},
        KeyCase{"Left", GDK_KEY_Left, None, BrowserCommand::None},
        KeyCase{"Ctrl+Left", GDK_KEY_Left, Ctrl, BrowserCommand::None},
        KeyCase{"Shift+Home", GDK_KEY_Home, Shift, BrowserCommand::None},
        KeyCase{"Enter", GDK_KEY_Return, None, BrowserCommand::None},
        KeyCase{"Ctrl+A", GDK_KEY_a, Ctrl, BrowserCommand::None},
        KeyCase{"Alt+I", GDK_KEY_i, Alt, BrowserCommand::None},
        KeyCase{"F1", GDK_KEY_F1, None, BrowserCommand::None},
        // Another modifier makes another key.
        KeyCase{"Shift+Esc", GDK_KEY_Escape, Shift, BrowserCommand::None},
        KeyCase{"Ctrl+Esc", GDK_KEY_Escape, Ctrl, BrowserCommand::None},
        KeyCase{"Ctrl+Alt+Left", GDK_KEY_Left, Ctrl | Alt, BrowserCommand::None},
        KeyCase{"Alt+Shift+D", GDK_KEY_D, Alt | Shift, BrowserCommand::None},
        KeyCase{"Ctrl+Shift+L", GDK_KEY_L, Ctrl | Shift, BrowserCommand::None},
        KeyCase{"Ctrl+Shift+F", GDK_KEY_F, Ctrl | Shift, BrowserCommand::None},
        KeyCase{"Ctrl+F3", GDK_KEY_F3, Ctrl, BrowserCommand::None},
        KeyCase{"Shift+F5", GDK_KEY_F5, Shift, BrowserCommand::None},
        KeyCase{"Super+L", GDK_KEY_l, GDK_MOD4_MASK, BrowserCommand::None},
        KeyCase{"Ctrl+Super+L", GDK_KEY_l, Ctrl | GDK_MOD4_MASK, BrowserCommand::None},
        KeyCase{"Ctrl+L, virtual Super", GDK_KEY_l, Ctrl | GDK_SUPER_MASK, BrowserCommand::None}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::to_string(info.index); });

// Mod5 is ignored as the locks are, but Super is not: the table's Ctrl+Super+L row expects None.
TEST(BrowserKeys, AltGrPlaysNoPart)
{
    // AltGr is Mod5 on X11; the keys it types keep their shortcut.
    EXPECT_EQ(BrowserKeys::command(GDK_KEY_plus, Ctrl | GDK_MOD5_MASK), BrowserCommand::ZoomIn);
    // The result is that of F5 with no modifier at all.
    EXPECT_EQ(BrowserKeys::command(GDK_KEY_F5, GDK_MOD5_MASK), BrowserCommand::Reload);
}

// The result is a C string, compared here by its characters, or null for a command without a
// toolbar key, so a caller must test for null before using it as text.
TEST(BrowserKeys, ToolbarKeys)
{
    EXPECT_STREQ(BrowserKeys::toolbarKey(BrowserCommand::Back), "Back");
    EXPECT_STREQ(BrowserKeys::toolbarKey(BrowserCommand::Forward), "Forward");
    // This key differs from the command's name, so one cannot be derived from the other.
    EXPECT_STREQ(BrowserKeys::toolbarKey(BrowserCommand::Reload), "Refresh");
    EXPECT_STREQ(BrowserKeys::toolbarKey(BrowserCommand::Stop), "Stop");
    EXPECT_STREQ(BrowserKeys::toolbarKey(BrowserCommand::Home), "Home");
    // ReloadBypassingCache has no key, although plain Reload has one.
    for (const BrowserCommand command :
         {BrowserCommand::None, BrowserCommand::ReloadBypassingCache, BrowserCommand::FocusAddress,
          BrowserCommand::Find, BrowserCommand::FindNext, BrowserCommand::FindPrevious,
          BrowserCommand::ZoomIn, BrowserCommand::ZoomOut, BrowserCommand::ZoomReset,
          BrowserCommand::Print, BrowserCommand::FullScreen})
        EXPECT_EQ(BrowserKeys::toolbarKey(command), nullptr) << int(command);
}

// Stop, the command Esc gives, is the one real command left unreserved; None stands for no
// shortcut.
TEST(BrowserKeys, EveryShortcutButEscIsReserved)
{
    EXPECT_FALSE(BrowserKeys::isReserved(BrowserCommand::None));
    EXPECT_FALSE(BrowserKeys::isReserved(BrowserCommand::Stop));
    // A failed EXPECT_TRUE does not end the loop, and the number printed is the enum value of the
    // command that failed.
    for (const BrowserCommand command :
         {BrowserCommand::Back, BrowserCommand::Forward, BrowserCommand::Reload,
          BrowserCommand::ReloadBypassingCache, BrowserCommand::FocusAddress, BrowserCommand::Home,
          BrowserCommand::Find, BrowserCommand::FindNext, BrowserCommand::FindPrevious,
          BrowserCommand::ZoomIn, BrowserCommand::ZoomOut, BrowserCommand::ZoomReset,
          BrowserCommand::Print, BrowserCommand::FullScreen})
        EXPECT_TRUE(BrowserKeys::isReserved(command)) << int(command);
}

} // namespace
