#include "DialogFrame.h"

#include <gtkmm/window.h>

namespace trelvane {

void DialogFrame::apply(Gtk::Window &window, bool resizable)
{
    const Glib::RefPtr<Gdk::Window> frame = window.get_window();
    if (!frame)
        return;
    if (resizable) {
        frame->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_RESIZE | Gdk::FUNC_CLOSE);
        frame->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_RESIZEH | Gdk::DECOR_TITLE |
                               Gdk::DECOR_MENU);
    } else {
        frame->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE);
        frame->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_TITLE | Gdk::DECOR_MENU);
    }
}

void DialogFrame::closeOnly(Gtk::Window &window, bool resizable)
{
    window.signal_realize().connect(
        sigc::track_obj([&window, resizable] { apply(window, resizable); }, window));
    if (window.get_realized())
        apply(window, resizable);
}

} // namespace trelvane
