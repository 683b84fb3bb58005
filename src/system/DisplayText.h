// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trelvane {

// Text from outside the program (pages, servers, files) on its way to the screen: what a window
// shows of it says only what it says. Control characters cannot ring, move or hide anything, and
// the marks, embeddings, overrides and isolates of bidirectional text are taken out, so that no
// text can turn round what follows it ("gpj.exe" read as "exe.jpg"); Arabic and Hebrew still
// show in their order, which the bidirectional algorithm gives them. A text is shown up to a
// number of characters that keeps a window on the screen and quick to lay out.
class DisplayText {
public:
    static constexpr std::size_t MaxChars = 2000;

    enum class Lines {
        Kept,   // line breaks (CR, LF, CR LF) and tabs stay, for a label of several lines
        Joined, // each line break or tab becomes one blank, for a caption or a line of text
    };

    // The text as UTF-8 to show: each byte that is no UTF-8 and each control character becomes
    // U+FFFD, the bidirectional formatting characters (U+061C, U+200E, U+200F, U+202A to U+202E,
    // U+2066 to U+2069) are removed, and a text of more than maxChars characters keeps its first
    // maxChars - 1 and ends with "…". It reads no further into the text than it shows.
    static std::string shown(std::string_view text, Lines lines = Lines::Joined,
                             std::size_t maxChars = MaxChars);
    // The same, cut in the middle: the beginning and the end of a long text stay.
    static std::string shownCutInTheMiddle(std::string_view text, std::size_t maxChars);

    // Bytes that are UTF-8 as they stand, and any others read as ISO-8859-1, as the text of an
    // HTTP header is.
    static std::string fromUtf8OrLatin1(std::string_view bytes);
};

} // namespace trelvane
