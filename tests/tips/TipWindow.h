// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeRandomNumbers.h"
#include "FakeSettingsStore.h"
#include "FormsTesting.h"
#include "RecordingReporter.h"
#include "TempDir.h"

#include "forms/AppInfo.h"
#include "tips/frmTip.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// A tip window with fakes behind it, beside a tips folder of its own.
struct TipWindow {
    // First, so that it goes last, after the window that reads from it.
    const trelvane::test::TempDir scratch;
    // Built from scratch, and itself read by app just below, so these three must keep their order:
    // members are initialised in the order in which they are declared.
    const std::filesystem::path dir = scratch.path();
    trelvane::AppInfo app{"Trelvane", 1, 0, 3, "trelvane", dir.string()};
    FakeSettingsStore settings;
    FakeRandomNumbers random;
    RecordingReporter reporter;
    // Built last, since its constructor is handed the four members above, and so destroyed before
    // them.
    std::unique_ptr<trelvane::frmTip> form =
        std::make_unique<trelvane::frmTip>(app, settings, random, reporter);

    static std::string settingKey()
    {
        return FakeSettingsStore::path("trelvane", "Options", "Show Tips at Startup");
    }
    // "(nothing)" tells a key that was never written from one that holds an empty text.
    std::string stored() const
    {
        const auto found = settings.values.find(settingKey());
        return found == settings.values.end() ? "(nothing)" : found->second;
    }
    // Binary mode keeps each CR and LF as given. The stream is a temporary, closed at the end of
    // its statement, so the bytes are in the file before a test calls Load.
    void writeTips(const std::string &bytes, const std::string &name = "SUGGERIM.TXT") const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    trelvane::AccessKeyLabel &tipText() const
    {
        return trelvane::test::named<trelvane::AccessKeyLabel>(*form, "lblTipText");
    }
    Gtk::CheckButton &check() const
    {
        return trelvane::test::named<Gtk::CheckButton>(*form, "chkLoadTipsAtStartup");
    }
    Gtk::Button &button(const std::string &name) const
    {
        return trelvane::test::named<Gtk::Button>(*form, name);
    }
    // False when Load declines, and then nothing is shown.
    bool loadAndShow()
    {
        if (!form->Load())
            return false;
        return trelvane::test::showAndWait(*form);
    }
};
