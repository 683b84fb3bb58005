// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace trelvane {

// Loads the fonts of the forms' controls and of GTK's own, with the glyphs of the texts given,
// into this thread's font map on a thread of its own, while this thread goes on with work that
// measures no text. Matching each font, setting it up in FreeType and HarfBuzz and loading its
// first glyphs would otherwise come before the first frame of the first window.
class FontPreload {
public:
    // Needs GTK initialised and the forms' style on the screen. Until `finish`, this thread must
    // measure no text, as every widget that is shown or sized does.
    explicit FontPreload(std::vector<std::string> texts);
    ~FontPreload();
    FontPreload(const FontPreload &) = delete;
    FontPreload &operator=(const FontPreload &) = delete;

    // Waits for the loading to end; from then on the font map is this thread's alone again.
    void finish();

private:
    std::thread m_thread;
};

} // namespace trelvane
