// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeFileTest.h"
#include "FakeRegistry.h"
#include "FormsTesting.h"
#include "RecordingMessageBox.h"
#include "RecordingReporter.h"
#include "RecordingStarter.h"
#include "TempDir.h"

#include "about/frmAbout.h"
#include "forms/AppInfo.h"
#include "forms/WindowState.h"

#include <gtkmm/button.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// An about window over an owner window, with a registry that names a program in a folder of its
// own.
struct AboutWindow {
    // First, so that it goes last, after the window that reads from it.
    const trelvane::test::TempDir scratch;
    const std::filesystem::path dir = scratch.path();
    const std::string program = (dir / "msinfo").string();
    trelvane::AppInfo app{"Trelvane", 1, 0, 3, "trelvane", dir.string()};
    FakeRegistry registry;
    FakeFileTest files;
    RecordingStarter starter;
    RecordingMessageBox messages;
    RecordingReporter reporter;
    Gtk::Window owner;
    std::unique_ptr<trelvane::frmAbout> form;

    AboutWindow()
    {
        trelvane::WindowState::placeClientArea(owner, {4500, 3000, 9000, 7500});
        std::ofstream(program) << "";
        registry.setText("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", program);
    }

    void make()
    {
        form = std::make_unique<trelvane::frmAbout>(app, registry, files, starter, messages,
                                                    reporter, &owner);
    }
    bool open()
    {
        if (!trelvane::test::showAndWait(owner))
            return false;
        make();
        if (!form->Load())
            return false;
        return trelvane::test::showAndWait(*form);
    }
    std::string label(const std::string &name) const
    {
        return trelvane::test::named<trelvane::AccessKeyLabel>(*form, name).caption();
    }
    Gtk::Button &button(const std::string &name) const
    {
        return trelvane::test::named<Gtk::Button>(*form, name);
    }
};
