#pragma once

#include "FakeRandomNumbers.h"
#include "FakeSettingsStore.h"
#include "FormsTesting.h"
#include "RecordingReporter.h"

#include "app/AppInfo.h"
#include "tips/frmTip.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// A tip window with fakes behind it, beside a tips folder of its own.
struct TipWindow {
    static std::filesystem::path makeDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trelvane-tips-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary directory");
        return pattern;
    }

    const std::filesystem::path dir = makeDir();
    trelvane::AppInfo app{"Trelvane", 1, 0, 3, "trelvane", dir.string()};
    FakeSettingsStore settings;
    FakeRandomNumbers random;
    RecordingReporter reporter;
    std::unique_ptr<trelvane::frmTip> form =
        std::make_unique<trelvane::frmTip>(app, settings, random, reporter);

    ~TipWindow()
    {
        form.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static std::string settingKey()
    {
        return FakeSettingsStore::path("trelvane", "Options", "Show Tips at Startup");
    }
    std::string stored() const
    {
        const auto found = settings.values.find(settingKey());
        return found == settings.values.end() ? "(nothing)" : found->second;
    }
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
    bool loadAndShow()
    {
        if (!form->Load())
            return false;
        return trelvane::test::showAndWait(*form);
    }
};
