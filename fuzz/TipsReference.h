// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tips file format read the slow, obvious way, for the tips targets to compare with.
#include "system/CodePage.h"

#include <string>
#include <string_view>
#include <vector>

namespace trelvane::fuzz {

inline std::vector<std::string> referenceTips(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const bool utf8 = CodePage::isUtf8(bytes);
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        line += bytes[i];
        pending = true;
    }
    if (pending)
        lines.push_back(line);
    if (!utf8) {
        for (std::string &text : lines)
            text = CodePage::fromWindows1252(text);
    }
    return lines;
}

} // namespace trelvane::fuzz
