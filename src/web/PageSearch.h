// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Twips.h"

#include <sigc++/signal.h>

#include <string>

namespace trelvane {

// Finding text in the page shown, as the find window asks for it.
class PageSearch {
public:
    virtual ~PageSearch() = default;

    // Starts a new search for the text from the top of the page and highlights every match;
    // the first match becomes the current one.
    virtual void find(const std::string &text, bool caseSensitive) = 0;
    // Moves to the next or the previous match of the text last searched, wrapping round.
    virtual void findNext() = 0;
    virtual void findPrevious() = 0;
    // Removes the highlighting.
    virtual void finish() = 0;

    // After each step: the current match (from 1) and how many there are; 0 and 0 when the
    // text is not in the page.
    sigc::signal<void(unsigned current, unsigned count)> &signal_result() { return m_result; }
    // Where the current match shows, in the pixels of the page's widget, once it is in view.
    sigc::signal<void(const PixelRect &)> &signal_matchShown() { return m_matchShown; }

protected:
    sigc::signal<void(unsigned, unsigned)> m_result;
    sigc::signal<void(const PixelRect &)> m_matchShown;
};

} // namespace trelvane
