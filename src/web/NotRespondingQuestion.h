// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageDialog.h"

#include <functional>
#include <string>

namespace Gtk {
class Window;
}

namespace trelvane {

class FailureReporter;

// The question for a page whose process has stopped answering: "La pagina non risponde", naming
// the site, with "Attendi" (the default) and "Interrompi la pagina".
class NotRespondingQuestion {
public:
    NotRespondingQuestion(FailureReporter &reporter, std::function<Gtk::Window *()> owner);

    // endPage runs when the user chooses to end the page; waiting does nothing.
    void ask(const std::string &pageUri, std::function<void()> endPage);
    // The page answers again, or is gone: the question closes without ending it.
    void withdraw() { m_dialog.withdraw(); }
    bool open() const { return m_dialog.open(); }

private:
    PageDialog m_dialog;
};

} // namespace trelvane
