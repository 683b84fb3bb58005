// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test that opens windows: GTK on X11 only, on the display that the test
// script started (the one with a window manager for tests that ask for it), with a scratch home
// so that settings, site data and caches never reach the user's.
#include <gtest/gtest.h>
#include <gtkmm/main.h>

#include <gtk/gtk.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path makeScratchHome()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "trelvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    const std::filesystem::path home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    return home;
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A test under a window manager runs on the display that tools/with-x.sh gave it.
    if (const char *wm = std::getenv("TRELVANE_USE_WM")) {
        std::string variable = std::string("TRELVANE_") + wm + "_DISPLAY";
        for (char &c : variable)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const char *display = std::getenv(variable.c_str());
        if (!display || !*display) {
            std::fprintf(stderr, "This test needs %s: run it from tools/test.sh\n",
                         variable.c_str());
            return 1;
        }
        setenv("DISPLAY", display, 1);
    }
    const std::filesystem::path home = makeScratchHome();
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "No X display: run the tests from tools/test.sh\n");
        return 1;
    }
    Gtk::Main::init_gtkmm_internals();
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (!home.empty())
        std::filesystem::remove_all(home, ignored);
    return result;
}
