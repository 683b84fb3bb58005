// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a download where the desktop has no program for it: the user is told so plainly.
#include "RecordingReporter.h"
#include "TempDir.h"

#include "downloads/GioFileOpener.h"
#include "failure/Failure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using trelvane::Failure;
using trelvane::GioFileOpener;

namespace {

std::string failureOf(void (GioFileOpener::*open)(const std::string &), const std::string &path)
{
    RecordingReporter reporter;
    GioFileOpener opener(reporter);
    try {
        (opener.*open)(path);
    } catch (const Failure &failure) {
        return failure.what();
    }
    return "(opened)";
}

} // namespace

TEST(GioFileOpener, WithoutAProgramForItSaysSoPlainly)
{
    // The test's environment names no folder of applications that exists, and no session bus.
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(!bus || !*bus) << bus;
    const trelvane::test::TempDir dir;
    dir.write("rapporto.pdf", "%PDF-1.4\n");
    EXPECT_EQ(failureOf(&GioFileOpener::openFile, dir.file("rapporto.pdf")),
              "Nessun programma può aprire questo file.");
    EXPECT_EQ(failureOf(&GioFileOpener::showInFolder, dir.file("rapporto.pdf")),
              "Nessun programma può aprire questa cartella.");
}
