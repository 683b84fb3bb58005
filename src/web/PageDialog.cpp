#include "PageDialog.h"

#include "failure/FailureModes.h"
#include "forms/DialogFrame.h"

#include <gtkmm/dialog.h>

namespace trelvane {

void PageDialog::attach(Gtk::Dialog &dialog, Gtk::Window *owner, FailureReporter &reporter,
                        std::function<void(int response)> onResponse)
{
    DialogFrame::closeOnly(dialog);
    if (owner)
        dialog.set_transient_for(*owner);
    else
        dialog.unset_transient_for();
    dialog.signal_response().connect(sigc::track_obj(
        [&reporter, onResponse = std::move(onResponse)](int response) {
            atHandlerEdge(reporter, [&] { onResponse(response); });
        },
        dialog));
}

} // namespace trelvane
