// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxReporter.h"

#include "MessageBox.h"

namespace trelvane {

void MessageBoxReporter::reportDescription(const std::string &description) noexcept
{
    if (m_showing)
        return;
    m_showing = true;
    try {
        m_box.show(description);
    } catch (...) {
    }
    m_showing = false;
}

} // namespace trelvane
