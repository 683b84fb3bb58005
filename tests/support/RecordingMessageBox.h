#pragma once

#include "failure/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

// Keeps the text of every message box instead of showing it.
class RecordingMessageBox : public trelvane::MessageBox {
public:
    std::vector<std::string> shown;
    std::function<void()> whileShown;
    void show(const std::string &text) override
    {
        shown.push_back(text);
        if (whileShown)
            whileShown();
    }
};
