// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TipList.h"
#include "forms/AccessKeyLabel.h"
#include "forms/FormDialog.h"
#include "forms/PictureBox.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include <cstdint>
#include <string>

namespace trelvane {

struct AppInfo;
class FailureReporter;
class RandomNumbers;
class SettingsStore;

// The tip of the day: one tip at random from the tips file, the next on request, and the per-user
// setting that says whether tips are shown at start-up. Whoever opens it calls Load() and shows
// it only when that returns true; the window hides itself when it unloads.
class frmTip : public FormDialog {
public:
    frmTip(const AppInfo &app, SettingsStore &settings, RandomNumbers &random,
           FailureReporter &reporter);

    // Raises the load event. False when the window unloaded itself, or its load failed: it must
    // not be shown then.
    bool Load();

    std::int16_t LoadTips(const std::string &sFile);
    void DisplayCurrentTip();

    static const std::string TipsFileName;
    static std::string missingFileText();
    // What the user is told of a stored setting that is no number.
    static std::string badSettingText(const std::string &location, const std::string &stored);
    // The tips file in a directory: the exact name, or failing that one that differs only in
    // case.
    static std::string tipsFilePath(const std::string &directory);

private:
    void Form_Load();
    void chkLoadTipsAtStartup_Click();
    void cmdNextTip_Click();
    void cmdOK_Click();
    void ShowRandomTip();

    const AppInfo &m_app;
    SettingsStore &m_settings;
    RandomNumbers &m_random;
    FailureReporter &m_reporter;

    Gtk::CheckButton chkLoadTipsAtStartup;
    Gtk::Button cmdNextTip;
    PictureBox Picture1;
    AccessKeyLabel Label1;
    AccessKeyLabel lblTipText;
    Gtk::Button cmdOK;

    sigc::connection m_checkToggled;

    trelvane::TipList TipList;
    std::int32_t CurrentTipIndex = 0;
};

} // namespace trelvane
