// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrowserFixture.h"
#include "RecordingReporter.h"
#include "TempDir.h"

#include "downloads/Download.h"
#include "downloads/Downloads.h"
#include "downloads/FileOpener.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace trelvane::test {

// Records what would have been opened.
class RecordingOpener : public FileOpener {
public:
    std::vector<std::string> opened;
    void openFile(const std::string &path) override { opened.push_back("file " + path); }
    void showInFolder(const std::string &path) override { opened.push_back("folder " + path); }
};

// The real engine in a browser window, with the download manager attached and the user's
// download folder configured as ~/Scaricati (not made yet).
class DownloadsFixture : public BrowserFixture {
protected:
    void SetUp() override
    {
        configureDownloadFolder("\"$HOME/Scaricati\"");
        folder = std::string(g_get_home_dir()) + "/Scaricati";
        BrowserFixture::SetUp();
        auto opener = std::make_unique<RecordingOpener>();
        this->opener = opener.get();
        m_downloads = std::make_unique<Downloads>(engine(), reporter, std::move(opener));
    }

    void TearDown() override
    {
        m_downloads.reset();
        BrowserFixture::TearDown();
        EXPECT_TRUE(reporter.reports.empty()) << "failures reported: " << reporter.reports.front();
    }

    // Writes user-dirs.dirs (no line at all for an empty value) and has GLib read it again.
    static void configureDownloadFolder(const std::string &value)
    {
        const std::string config = g_get_user_config_dir();
        std::filesystem::create_directories(config);
        std::ofstream out(config + "/user-dirs.dirs", std::ios::trunc);
        if (!value.empty())
            out << "XDG_DOWNLOAD_DIR=" << value << "\n";
        out.close();
        g_reload_user_special_dirs_cache();
    }

    Downloads &downloads() { return *m_downloads; }
    void resetDownloads() { m_downloads.reset(); }

    // The download started as the n-th, once it is there.
    Download *nth(std::size_t n)
    {
        if (!waitUntil([&] { return m_downloads->downloads().size() > n; }))
            return nullptr;
        return m_downloads->downloads()[n].get();
    }

    static bool ends(Download &download, Download::State state)
    {
        return waitUntil([&] { return download.state() != Download::State::Running; }) &&
               download.state() == state;
    }

    // The names in a folder, sorted; none when it does not exist.
    static std::vector<std::string> filesIn(const std::string &path)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(path, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> files() const { return filesIn(folder); }

    static TestHttpServer::Page attachment(const std::string &body, const std::string &disposition)
    {
        TestHttpServer::Page page;
        page.body = body;
        page.headers = {{"Content-Type", "application/octet-stream"},
                        {"Content-Disposition", disposition}};
        return page;
    }

    std::string folder;
    RecordingOpener *opener = nullptr;
    RecordingReporter reporter;

private:
    std::unique_ptr<Downloads> m_downloads;
};

} // namespace trelvane::test
