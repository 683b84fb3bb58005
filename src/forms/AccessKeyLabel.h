// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/label.h>

#include <string>

namespace trelvane {

// A label whose caption is plain text, in which "&" marks the access key ("&&" shows one "&").
// The text wraps at word boundaries to the label's width; what does not fit in its height is not
// shown, and the label never asks for more room than it was given nor draws outside it. Of a
// long caption it shows the beginning (DisplayText). The access key puts the focus
// on the buddy, the control after the label in the tab order, and never presses it: the caption
// may come from a file.
class AccessKeyLabel : public Gtk::Label {
public:
    explicit AccessKeyLabel(const std::string &caption = {});

    void setCaption(const std::string &caption);
    // The caption as last set, with its "&" marks.
    const std::string &caption() const { return m_caption; }
    void setBuddy(Gtk::Widget &buddy);
    void setTextColour(unsigned char red, unsigned char green, unsigned char blue);

protected:
    bool on_mnemonic_activate(bool group_cycling) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context> &cr) override;
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int &minimum, int &natural) const override;
    void get_preferred_height_vfunc(int &minimum, int &natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int &minimum, int &natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int &minimum,
                                              int &natural) const override;

private:
    std::string m_caption;
    Gtk::Widget *m_buddy = nullptr;
};

} // namespace trelvane
