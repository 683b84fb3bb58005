// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SysInfoLauncher.h"
#include "forms/AccessKeyLabel.h"
#include "forms/FormDialog.h"
#include "forms/PictureBox.h"

#include <gtkmm/button.h>

#include <cstdint>
#include <string>

namespace trelvane {

struct AppInfo;
class FailureReporter;
class FileTest;
class MessageBox;
class ProgramStarter;
class RegistryApi;

// The about window: the application's title and version, and a button that starts the system
// information program. Shown, it sits centred over its owner (the window it is transient for)
// and has no button in the taskbar.
class frmAbout : public FormDialog {
public:
    frmAbout(const AppInfo &app, RegistryApi &registry, FileTest &files, ProgramStarter &starter,
             MessageBox &messages, FailureReporter &reporter, Gtk::Window *owner = nullptr);

    // Raises the load event; false when it failed and the window must not be shown.
    bool Load();

    void StartSysInfo();
    std::int16_t GetKeyValue(std::int32_t KeyRoot, const std::string &KeyName,
                             const std::string &SubKeyRef, std::string &KeyVal);

    static const std::string UnavailableText;
    static const std::string Caption;
    // The window's tag, a copy of its caption; nothing reads it.
    const std::string &tag() const { return m_tag; }

protected:
    void on_show() override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    bool drawLine1(const Cairo::RefPtr<Cairo::Context> &cr);

    const AppInfo &m_app;
    FailureReporter &m_reporter;
    SysInfoLauncher m_launcher;
    std::string m_tag;

    PictureBox picIcon;
    Gtk::Button cmdOK;
    Gtk::Button cmdSysInfo;
    AccessKeyLabel lblDescription;
    AccessKeyLabel lblTitle;
    AccessKeyLabel lblVersion;
    AccessKeyLabel lblDisclaimer;
};

} // namespace trelvane
