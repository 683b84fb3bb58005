#pragma once

#include "TwipsFixed.h"

#include <utility>
#include <vector>

namespace trelvane {

// A window's client area: controls at fixed places in twips. Its own size follows the window,
// never its controls, so the user can make the window smaller than what it holds (the controls
// are then cut off at its edges). Tab and Shift+Tab go through the controls in the order given,
// each control in turn handling the focus inside itself.
class ClientArea : public TwipsFixed {
public:
    void setTabOrder(std::vector<Gtk::Widget *> order) { m_tabOrder = std::move(order); }

protected:
    void get_preferred_width_vfunc(int &minimum, int &natural) const override;
    void get_preferred_height_vfunc(int &minimum, int &natural) const override;
    bool on_focus(Gtk::DirectionType direction) override;

private:
    std::vector<Gtk::Widget *> m_tabOrder;
};

} // namespace trelvane
