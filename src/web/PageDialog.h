#pragma once

#include <functional>

namespace Gtk {
class Dialog;
class Window;
} // namespace Gtk

namespace trelvane {

class FailureReporter;

// How the dialogs that put a page's questions to the user are set up: owned by the window that
// shows the page when there is one, with only move and close in their frame, and their answer
// handled at the handler's edge, failures going to the reporter.
class PageDialog {
public:
    static void attach(Gtk::Dialog &dialog, Gtk::Window *owner, FailureReporter &reporter,
                       std::function<void(int response)> onResponse);
};

} // namespace trelvane
