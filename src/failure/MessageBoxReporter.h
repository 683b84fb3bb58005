// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FailureReporter.h"

namespace trelvane {

class MessageBox;

// Shows each unhandled failure in a message box. A failure that arrives while a box is still
// open (a timer that keeps failing, say) is not stacked on top of it.
class MessageBoxReporter : public FailureReporter {
public:
    explicit MessageBoxReporter(MessageBox &box)
        : m_box(box)
    {
    }
    void reportDescription(const std::string &description) noexcept override;

private:
    MessageBox &m_box;
    bool m_showing = false;
};

} // namespace trelvane
