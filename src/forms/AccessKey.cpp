// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessKey.h"

namespace trelvane {

// Converts "&" captions byte by byte, either to GTK's mnemonic form or to the text as shown. Both
// conversions read a mark together with the byte after it. In UTF-8 a multibyte key still comes
// out whole, as its remaining bytes are copied next.
std::string AccessKey::toMnemonic(const std::string &ampersandCaption)
{
    std::string mnemonic;
    mnemonic.reserve(ampersandCaption.size() + 4);
    for (std::size_t i = 0; i < ampersandCaption.size(); ++i) {
        const char c = ampersandCaption[i];
        if (c == '_') {
            mnemonic += "__";
        } else if (c == '&' && i + 1 < ampersandCaption.size()) {
            // Advancing past the second byte keeps it from being read as a new mark: "&&&x"
            // becomes "&_x".
            const char next = ampersandCaption[++i];
            if (next == '&')
                mnemonic += '&';
            else if (next == '_')
                mnemonic += "__"; // GTK cannot make "_" itself the key: shown, no key
            else
                (mnemonic += '_') += next;
        } else {
            mnemonic += c;
        }
    }
    return mnemonic;
}

std::string AccessKey::shownText(const std::string &ampersandCaption)
{
    std::string shown;
    shown.reserve(ampersandCaption.size());
    for (std::size_t i = 0; i < ampersandCaption.size(); ++i) {
        const char c = ampersandCaption[i];
        // "A&&B &C" gives "A&B C"; a final "&" is kept.
        if (c == '&' && i + 1 < ampersandCaption.size())
            shown += ampersandCaption[++i];
        else
            shown += c;
    }
    return shown;
}

} // namespace trelvane
