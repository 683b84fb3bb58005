// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

// Keeps the text of every message box instead of showing it. While a box is "open", whileOpen
// runs, as other code runs in a modal box's nested main loop.
class RecordingMessageBox : public trelvane::MessageBox {
public:
    std::vector<std::string> shown;
    std::function<void()> whileOpen;
    void show(const std::string &text) override
    {
        shown.push_back(text);
        if (whileOpen)
            whileOpen();
    }
};
