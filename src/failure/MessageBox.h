// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// A modal message box with an OK button alone and no icon, titled with the application's title.
// The text is UTF-8 and shown as plain text.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string &text) = 0;
};

} // namespace trelvane
